#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <string>
#include <vector>

#include "natural_order_model.h"
#include "pfc/string_convert.h"
#include "sdk/metadb_handle.h"
#include "sdk/titleformat_hook_rand.h"
#include "split_key_order.h"
#include "threads/for_each_block.h"

namespace {

// Tracks a thread takes at once from the shared position.
constexpr size_t block_size = 64;

// Keys land at the track's own position, so the result does not depend on which thread
// computed which key. Each thread writes its keys, in UTF-8 as formatted, into blocks of its own
// that never move: no allocation per key, since threads that allocate at the same moment wait
// for each other on the heap's lock (under Wine, where it was measured, even one allocation per
// block of tracks cost the threads much of what they gained).
class key_computation {
public:
    key_computation(const std::vector<metadb_handle_ptr>& items, const titleformat_object::ptr& script,
                    titleformat_hook* hook, block_threads& threads)
        : m_blocks(threads.count()), m_characters(threads.count()), m_keys(items.size()) {
        sort_random_source random;
        threads.run(block_count_of(items.size(), block_size), [&](size_t thread_index) {
            return [&, thread_index, thread_hook = titleformat_hook_rand(random, hook),
                    text = pfc::string8()](size_t block) mutable {
                const size_t end = std::min((block + 1) * block_size, items.size());
                for (size_t i = block * block_size; i < end; ++i) {
                    text.reset();  // one per thread, reused for every track
                    if (!items[i]->format_title(&thread_hook, text, script, nullptr)) text.reset();
                    m_keys[i] = m_blocks[thread_index].add(text.view(), m_characters[thread_index]);
                }
            };
        });
    }

    // Valid while this object lives.
    const split_key& key(size_t i) const { return m_keys[i]; }
    const std::vector<split_key>& keys() const { return m_keys; }
    // Every head of every key, once each.
    std::vector<char*> heads() const {
        std::vector<char*> all;
        for (const split_key_blocks& blocks : m_blocks)
            all.insert(all.end(), blocks.heads().begin(), blocks.heads().end());
        return all;
    }
    // A model given every character of the keys.
    void add_characters_to(natural_order_model& model) const {
        for (const natural_order_model& characters : m_characters) model.add_characters_of(characters);
    }

private:
    std::vector<split_key_blocks> m_blocks;         // by thread
    std::vector<natural_order_model> m_characters;  // by thread: what its keys hold
    std::vector<split_key> m_keys;                  // by track
};

// Where StrCmpLogicalW's answer is known without calling it: after a beginning that both texts
// share byte for byte, up to where a run of digits or another character begins, both go on with
// runs of digits of different values, each short enough that no reading of it overflows.
// StrCmpLogicalW reads such runs by their values. Answers 0 where it is not known.
int order_by_first_numbers(const char* a, const char* b) {
    size_t same = 0;
    while (a[same] == b[same] && a[same] != 0) ++same;
    while (same > 0 && a[same - 1] >= '0' && a[same - 1] <= '9') --same;
    constexpr size_t most_digits = 9;
    uint32_t values[2] = {0, 0};
    const char* texts[2] = {a + same, b + same};
    for (size_t side = 0; side < 2; ++side) {
        size_t digits = 0;
        for (const char* at = texts[side]; *at >= '0' && *at <= '9'; ++at, ++digits)
            values[side] = values[side] * 10 + static_cast<uint32_t>(*at - '0');
        if (digits == 0 || digits > most_digits) return 0;
    }
    return values[0] == values[1] ? 0 : values[0] < values[1] ? -1 : 1;
}

bool is_separator(char c) { return c == '|' || c == '\\' || c == '/'; }

// StrCmpLogicalW on two whole keys. It reads both texts from the left, a run of digits or one
// other character at a time, and what the two share compares equal; so leaving out their shared
// beginning up to a separator keeps the order. Only what follows is converted to UTF-16, into
// texts reused from call to call (separators are ASCII, so they stand at the same places in both
// encodings).
class logical_comparison {
public:
    int operator()(const split_key& a, const split_key& b) {
        if (a.head != b.head) {
            size_t same = 0, cut = 0;
            for (; a.head[same] == b.head[same] && a.head[same] != 0; ++same)
                if (is_separator(a.head[same])) cut = same + 1;
            if (a.head[same] != b.head[same]) {  // the heads differ
                if (const int known = order_by_first_numbers(a.head + cut, b.head + cut)) return known;
                return compare_wide(a.head + cut, a.tail, b.head + cut, b.tail);
            }
        }
        if (const int known = order_by_first_numbers(a.tail, b.tail)) return known;
        size_t cut = 0;
        for (size_t i = 0; a.tail[i] == b.tail[i] && a.tail[i] != 0; ++i)
            if (is_separator(a.tail[i])) cut = i + 1;
        return compare_wide("", a.tail + cut, "", b.tail + cut);
    }

private:
    int compare_wide(const char* a_first, const char* a_second, const char* b_first, const char* b_second) {
        m_wide_a.clear();
        m_wide_b.clear();
        pfc::utf16_append_from_utf8(m_wide_a, a_first);
        pfc::utf16_append_from_utf8(m_wide_a, a_second);
        pfc::utf16_append_from_utf8(m_wide_b, b_first);
        pfc::utf16_append_from_utf8(m_wide_b, b_second);
        return StrCmpLogicalW(m_wide_a.c_str(), m_wide_b.c_str());
    }

    std::wstring m_wide_a, m_wide_b;
};

// Whether the order is StrCmpLogicalW's: a sequence whose neighbours are all in order is the one
// stable order. Each pair of neighbours is checked on its own, so the check is shared out to
// every thread (under Wine, where it was measured, CompareStringW's calls also wait for each
// other on the process heap). Most neighbours are tracks of one album, which differ first in
// their track numbers.
bool in_logical_order(const key_computation& keys, const std::vector<size_t>& order, block_threads& threads) {
    constexpr size_t pairs_per_block = 4096;
    std::atomic<bool> in_order{true};
    threads.run(block_count_of(order.size() - 1, pairs_per_block), [&](size_t) {
        return [&, compare = logical_comparison()](size_t block) mutable {
            const size_t end = std::min((block + 1) * pairs_per_block, order.size() - 1);
            for (size_t k = block * pairs_per_block; k < end && in_order; ++k) {
                const int order_of_keys = compare(keys.key(order[k]), keys.key(order[k + 1]));
                if (order_of_keys > 0 || (order_of_keys == 0 && order[k] > order[k + 1])) in_order = false;
            }
        };
    });
    return in_order;
}

// The order that StrCmpLogicalW gives, found with the model: sorting by it costs a fraction of
// sorting by StrCmpLogicalW, and checking each neighbour of the result is linear; where the
// model got a pair wrong (text that StrCmpLogicalW reads differently from the model), the plain
// sort is done instead. The keys are gone when it returns.
std::vector<size_t> natural_order(const std::vector<metadb_handle_ptr>& items, const titleformat_object::ptr& script,
                                  titleformat_hook* hook, block_threads& threads) {
    key_computation keys(items, script, hook, threads);
    natural_order_model model;
    keys.add_characters_to(model);
    model.rank();
    std::vector<size_t> order = model_order(keys.keys(), keys.heads(), model, threads);
    if (!in_logical_order(keys, order, threads)) {
        std::iota(order.begin(), order.end(), size_t{0});
        logical_comparison compare;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compare(keys.key(a), keys.key(b)) < 0; });
    }
    return order;
}

}  // namespace

void metadb_handle_list_t::sort_by_format(const titleformat_object::ptr& script, titleformat_hook* hook) {
    auto& items = vector();
    if (items.size() < 2) return;

    const size_t thread_count =
        std::min<size_t>(items.size() < parallel_sort_threshold ? 1 : usable_processor_count(), 255);
    block_threads threads(thread_count);  // for every step of the sort
    const std::vector<size_t> order = natural_order(items, script, hook, threads);

    std::vector<metadb_handle_ptr> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}
