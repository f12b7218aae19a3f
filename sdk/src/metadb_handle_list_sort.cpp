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

// Keys land at the track's own position, so the result does not depend on which thread
// computed which key.
class key_computation {
public:
    key_computation(const std::vector<metadb_handle_ptr>& items, const titleformat_object::ptr& script,
                    titleformat_hook* hook)
        : m_items(items), m_script(script), m_hook(hook), m_keys(items.size()) {}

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

    std::vector<std::wstring>& keys() { return m_keys; }

private:
    void work() {
        titleformat_hook_rand hook(m_random, m_hook);
        pfc::string8 text;  // one per thread, reused for every track
        try {
            for (;;) {
                const size_t begin = m_next.fetch_add(block_size);
                if (begin >= m_items.size() || m_failed) return;
                const size_t end = std::min(begin + block_size, m_items.size());
                for (size_t i = begin; i < end; ++i) {
                    std::wstring& key = m_keys[i];
                    key.assign(1, L' ');
                    text.reset();
                    if (m_items[i]->format_title(&hook, text, m_script, nullptr))
                        pfc::utf16_append_from_utf8(key, text.view());
                }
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
    std::vector<std::wstring> m_keys;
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
    const std::vector<std::wstring>& keys = computation.keys();

    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return StrCmpLogicalW(keys[a].c_str(), keys[b].c_str()) < 0; });

    std::vector<metadb_handle_ptr> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}
