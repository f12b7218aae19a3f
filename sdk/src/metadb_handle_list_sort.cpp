#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "pfc/string_convert.h"
#include "sdk/metadb_handle.h"
#include "sdk/titleformat_hook_rand.h"

namespace {

// Below this many tracks, starting threads costs more than it saves.
constexpr size_t parallel_threshold = 1000;
// Tracks a thread takes at once from the shared position.
constexpr size_t block_size = 64;

size_t usable_processors() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) || process_mask == 0) return 1;
    return static_cast<size_t>(std::popcount(process_mask));
}

// StrCmpLogicalW reads both texts from the left, a run of digits or one other character at a
// time, and what the two share compares equal; so leaving out their shared beginning up to a
// separator keeps the order. Keys of one album share most of their length, and comparing it
// again and again is where a large sort spends its time.
bool key_less(const wchar_t* a, const wchar_t* b) {
    size_t cut = 0;
    for (size_t i = 0; a[i] == b[i] && a[i] != 0; ++i)
        if (a[i] == L'|' || a[i] == L'\\' || a[i] == L'/') cut = i + 1;
    return StrCmpLogicalW(a + cut, b + cut) < 0;
}

// Keys land at the track's own position, so the result does not depend on which thread
// computed which key. The keys of one block share one buffer, each ending in a zero: threads
// that allocate at the same moment wait for each other on the process heap, so one allocation
// per track would undo what the threads gain.
class key_computation {
public:
    key_computation(const std::vector<metadb_handle_ptr>& items, const titleformat_object::ptr& script,
                    titleformat_hook* hook)
        : m_items(items),
          m_script(script),
          m_hook(hook),
          m_block_texts((items.size() + block_size - 1) / block_size),
          m_key_starts(items.size()) {}

    void run_on_threads(size_t thread_count) {
        std::vector<std::jthread> helpers;
        try {
            for (size_t i = 1; i < thread_count; ++i) helpers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // fewer helpers: the calling thread does what they would have done
        }
        work();
        helpers.clear();
        if (m_failure) std::rethrow_exception(m_failure);
    }

    // Valid while this object lives.
    const wchar_t* key(size_t i) const { return m_block_texts[i / block_size].c_str() + m_key_starts[i]; }

private:
    void work() {
        titleformat_hook_rand hook(m_random, m_hook);
        pfc::string8 text;  // one per thread, reused for every track
        try {
            for (;;) {
                const size_t begin = m_next.fetch_add(block_size);
                if (begin >= m_items.size() || m_failed) return;
                const size_t end = std::min(begin + block_size, m_items.size());
                std::wstring& keys = m_block_texts[begin / block_size];
                for (size_t i = begin; i < end; ++i) {
                    m_key_starts[i] = keys.size();
                    keys += L' ';
                    text.reset();
                    if (m_items[i]->format_title(&hook, text, m_script, nullptr))
                        pfc::utf16_append_from_utf8(keys, text.view());
                    keys += L'\0';
                }
                keys.shrink_to_fit();  // what the doubling left over would stay for the whole sort
            }
        } catch (...) {
            std::lock_guard<std::mutex> guard(m_failure_lock);
            if (!m_failure) m_failure = std::current_exception();
            m_failed = true;
        }
    }

    const std::vector<metadb_handle_ptr>& m_items;
    const titleformat_object::ptr& m_script;
    titleformat_hook* m_hook;
    sort_random_source m_random;
    std::vector<std::wstring> m_block_texts;  // by block
    std::vector<size_t> m_key_starts;         // by track, inside its block's text
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_failure_lock;
    std::exception_ptr m_failure;
};

}  // namespace

void metadb_handle_list_t::sort_by_format(const titleformat_object::ptr& script, titleformat_hook* hook) {
    auto& items = vector();
    if (items.size() < 2) return;

    key_computation computation(items, script, hook);
    computation.run_on_threads(items.size() < parallel_threshold ? 1 : usable_processors());

    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key_less(computation.key(a), computation.key(b)); });

    std::vector<metadb_handle_ptr> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}
