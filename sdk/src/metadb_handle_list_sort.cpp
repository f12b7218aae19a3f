#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "natural_order_model.h"
#include "pfc/string_convert.h"
#include "threads/for_each_block.h"
#include "sdk/metadb_handle.h"
#include "sdk/titleformat_hook_rand.h"

namespace {

// Below this many tracks, starting threads costs more than it saves.
constexpr size_t parallel_threshold = 1000;
// Tracks a thread takes at once from the shared position.
constexpr size_t block_size = 64;

// StrCmpLogicalW reads both texts from the left, a run of digits or one other character at a
// time, and what the two share compares equal; so leaving out their shared beginning up to a
// separator keeps the order. Keys of one album share most of their length, and comparing it
// again and again is where a large sort spends its time. The keys are kept in UTF-8 and only
// what follows the shared beginning is converted, into texts that the caller reuses
// (separators are ASCII, so they stand at the same places in both encodings).
int key_compare(const char* a, const char* b, std::wstring& wide_a, std::wstring& wide_b) {
    size_t cut = 0;
    for (size_t i = 0; a[i] == b[i] && a[i] != 0; ++i)
        if (a[i] == '|' || a[i] == '\\' || a[i] == '/') cut = i + 1;
    wide_a.clear();
    wide_b.clear();
    pfc::utf16_append_from_utf8(wide_a, a + cut);
    pfc::utf16_append_from_utf8(wide_b, b + cut);
    return StrCmpLogicalW(wide_a.c_str(), wide_b.c_str());
}

// Where one thread writes its keys: blocks that are never moved or grown, so a key's place is
// known as soon as it is written and no block is ever copied (a doubling text would hold a
// million keys up to twice over, and then once more to shrink).
class key_blocks {
public:
    // A zero-terminated copy of ' ' + text, with natural_order_model::read_ahead readable bytes after it.
    const char* add(std::string_view text) {
        const size_t needed = text.size() + 2;
        if (needed + natural_order_model::read_ahead > m_free) {
            const size_t size = std::max(block_size, needed + natural_order_model::read_ahead);
            m_blocks.push_back(std::make_unique<char[]>(size));  // zeroed: what the model reads ahead
            m_next = m_blocks.back().get();
            m_free = size;
        }
        char* const key = m_next;
        key[0] = ' ';
        std::memcpy(key + 1, text.data(), text.size());
        key[text.size() + 1] = '\0';
        m_next += needed;
        m_free -= needed;
        return key;
    }

private:
    static constexpr size_t block_size = size_t{64} << 10;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_free = 0;
};

// Keys land at the track's own position, so the result does not depend on which thread
// computed which key. Each thread writes its keys, in UTF-8 as formatted, into blocks of its own
// that never move: no allocation per key, since threads that allocate at the same moment wait
// for each other on the heap's lock (under Wine, where it was measured, even one allocation per
// block of tracks cost the threads much of what they gained).
class key_computation {
public:
    key_computation(const std::vector<metadb_handle_ptr>& items, const titleformat_object::ptr& script,
                    titleformat_hook* hook, block_threads& threads)
        : m_items(items), m_blocks(threads.count()), m_characters(threads.count()), m_keys(items.size()) {
        sort_random_source random;
        threads.run(block_count_of(items.size(), block_size), [&](size_t thread_index) {
            return [&, thread_index, thread_hook = titleformat_hook_rand(random, hook),
                    text = pfc::string8()](size_t block) mutable {
                const size_t end = std::min((block + 1) * block_size, m_items.size());
                for (size_t i = block * block_size; i < end; ++i) {
                    text.reset();  // one per thread, reused for every track
                    if (!m_items[i]->format_title(&thread_hook, text, script, nullptr)) text.reset();
                    m_keys[i] = m_blocks[thread_index].add(text.view());
                    m_characters[thread_index].add_characters(m_keys[i]);
                }
            };
        });
    }

    // Valid while this object lives.
    const char* key(size_t i) const { return m_keys[i]; }
    size_t count() const { return m_items.size(); }
    // A model given every character of the keys.
    void add_characters_to(natural_order_model& model) const {
        for (const natural_order_model& characters : m_characters) model.add_characters_of(characters);
    }

private:
    const std::vector<metadb_handle_ptr>& m_items;
    std::vector<key_blocks> m_blocks;               // by thread
    std::vector<natural_order_model> m_characters;  // by thread: what its keys hold
    std::vector<const char*> m_keys;                // by track
};

// A stable sort on several threads: parts sorted each on its own, then merged pair by pair.
template <typename Less>
void parallel_stable_sort(std::vector<size_t>& order, block_threads& threads, Less less) {
    const size_t thread_count = threads.count();
    std::vector<size_t> bounds;
    for (size_t part = 0; part <= thread_count; ++part) bounds.push_back(order.size() * part / thread_count);
    const auto at = [](std::vector<size_t>& list, size_t index) {
        return list.begin() + static_cast<std::ptrdiff_t>(index);
    };
    threads.run(thread_count, [&](size_t) {
        return [&](size_t part) { std::stable_sort(at(order, bounds[part]), at(order, bounds[part + 1]), less); };
    });
    std::vector<size_t> merged(order.size());
    while (bounds.size() > 2) {
        threads.run(bounds.size() / 2, [&](size_t) {
            return [&](size_t pair) {
                const size_t first = bounds[2 * pair], middle = bounds[std::min(2 * pair + 1, bounds.size() - 1)],
                             last = bounds[std::min(2 * pair + 2, bounds.size() - 1)];
                // On equal keys std::merge takes from the first part: the earlier tracks stay first.
                std::merge(at(order, first), at(order, middle), at(order, middle), at(order, last), at(merged, first),
                           less);
            };
        });
        order.swap(merged);
        std::vector<size_t> fewer;
        for (size_t i = 0; i < bounds.size(); i += 2) fewer.push_back(bounds[i]);
        if (fewer.back() != order.size()) fewer.push_back(order.size());
        bounds.swap(fewer);
    }
}

// The order that StrCmpLogicalW gives, found with the model: sorting by it costs a fraction of
// sorting by StrCmpLogicalW, and checking each neighbour of the result with StrCmpLogicalW is
// linear. A sequence whose neighbours are all in order is the one stable order, so the result is
// exactly that of the plain sort; where the model got a pair wrong (text that StrCmpLogicalW
// reads differently from the model), the plain sort is done instead.
bool sort_by_model(const key_computation& keys, block_threads& threads, std::vector<size_t>& order) {
    natural_order_model model;
    keys.add_characters_to(model);
    model.rank();
    parallel_stable_sort(order, threads,
                         [&](size_t a, size_t b) { return model.compare(keys.key(a), keys.key(b)) < 0; });
    constexpr size_t pairs_per_block = 4096;
    std::atomic<bool> in_order{true};
    // Each pair of neighbours is checked on its own, so the check is shared out to every thread.
    // Under Wine, CompareStringW's calls wait for each other on the process heap; most neighbours
    // differ first in a number, which StrCmpLogicalW reads without it, so the check gains there too.
    threads.run(block_count_of(order.size() - 1, pairs_per_block), [&](size_t) {
        return [&, wide_a = std::wstring(), wide_b = std::wstring()](size_t block) mutable {
            const size_t end = std::min((block + 1) * pairs_per_block, order.size() - 1);
            for (size_t k = block * pairs_per_block; k < end && in_order; ++k) {
                const int order_of_keys = key_compare(keys.key(order[k]), keys.key(order[k + 1]), wide_a, wide_b);
                if (order_of_keys > 0 || (order_of_keys == 0 && order[k] > order[k + 1])) in_order = false;
            }
        };
    });
    return in_order;
}

}  // namespace

void metadb_handle_list_t::sort_by_format(const titleformat_object::ptr& script, titleformat_hook* hook) {
    auto& items = vector();
    if (items.size() < 2) return;

    const size_t thread_count = std::min<size_t>(items.size() < parallel_threshold ? 1 : usable_processor_count(), 255);
    block_threads threads(thread_count);  // for every step of the sort
    const key_computation keys(items, script, hook, threads);

    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (!sort_by_model(keys, threads, order)) {
        std::iota(order.begin(), order.end(), size_t{0});
        std::wstring wide_a, wide_b;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return key_compare(keys.key(a), keys.key(b), wide_a, wide_b) < 0; });
    }

    std::vector<metadb_handle_ptr> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}
