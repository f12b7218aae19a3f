#include "split_key_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>

#include "pfc/same_bytes.h"
#include "pfc/small_hash.h"

namespace {

// Where a key's head ends: after its last path separator, else after its last '|', else at 0.
size_t head_length(std::string_view key) {
    size_t bar = 0;
    for (size_t at = key.size(); at > 0; --at) {
        const char c = key[at - 1];
        if (c == '\\' || c == '/') return at;
        if (c == '|' && bar == 0) bar = at;
    }
    return bar;
}

// What a head's class is stored as, in the bytes before the head.
using head_class = uint32_t;

head_class class_of(const char* head) {
    head_class value;
    std::memcpy(&value, head - sizeof(head_class), sizeof value);
    return value;
}

void set_class(char* head, head_class value) { std::memcpy(head - sizeof(head_class), &value, sizeof value); }

// Before a head's class, its length (without its ' ').
constexpr size_t head_room = sizeof(uint32_t) + sizeof(head_class);

std::string_view text_of(const char* head) {
    uint32_t length;
    std::memcpy(&length, head - head_room, sizeof length);
    return {head + 1, length};
}

}  // namespace

uint32_t hash_of_head::operator()(const char* head) const { return pfc::small_hash(text_of(head)); }

split_key split_key_blocks::add(std::string_view key, natural_order_model& characters) {
    const size_t cut = head_length(key);
    const std::string_view head = key.substr(0, cut), tail = key.substr(cut);
    if (!m_last_head || !pfc::same_bytes(text_of(m_last_head), head)) m_last_head = find_or_add_head(head, characters);
    const char* const stored_tail = store(0, {}, tail);
    characters.add_characters(std::string_view(stored_tail, tail.size()));
    return {m_last_head, stored_tail};
}

// Most keys have the head of the key before; the others are looked up among this thread's
// heads, so that the tracks of an album share one head in any order (a shuffled selection).
char* split_key_blocks::find_or_add_head(std::string_view head, natural_order_model& characters) {
    const auto [found, added] = m_table.find_or_add(
        pfc::small_hash(head), [&](const char* stored) { return pfc::same_bytes(text_of(stored), head); },
        [&] {
            // Room first, so that no head is left stored but not listed.
            if (m_heads.size() == m_heads.capacity()) m_heads.reserve(std::max<size_t>(64, 2 * m_heads.capacity()));
            char* const stored = store(head_room, " ", head);
            const auto length = static_cast<uint32_t>(head.size());
            std::memcpy(stored - head_room, &length, sizeof length);
            m_heads.push_back(stored);
            characters.add_characters(std::string_view(stored, head.size() + 1));
            return stored;
        });
    return found;
}

// A zero-terminated copy of first and second, after room_before bytes.
char* split_key_blocks::store(size_t room_before, std::string_view first, std::string_view second) {
    constexpr size_t block_size = size_t{64} << 10;
    const size_t needed = room_before + first.size() + second.size() + 1;
    if (needed + natural_order_model::read_ahead > m_free) {
        const size_t size = std::max(block_size, needed + natural_order_model::read_ahead);
        m_blocks.push_back(std::make_unique<char[]>(size));  // zeroed: what the model reads ahead
        m_next = m_blocks.back().get();
        m_free = size;
    }
    char* const text = m_next + room_before;
    // std::copy, not memcpy: an empty view may hold no pointer, which memcpy must not be given.
    std::copy(first.begin(), first.end(), text);
    std::copy(second.begin(), second.end(), text + first.size());
    text[first.size() + second.size()] = '\0';
    m_next += needed;
    m_free -= needed;
    return text;
}

namespace {

// The whole key, ' ' and all, zero-terminated with natural_order_model::read_ahead zeros after it.
const char* whole_key(const split_key& key, std::string& text) {
    text.assign(key.head).append(key.tail).append(natural_order_model::read_ahead, '\0');
    return text.c_str();
}

// A stable sort on several threads: parts sorted each on its own, then merged pair by pair.
template <typename T, typename Less>
void parallel_stable_sort(T* items, size_t count, block_threads& threads, Less less) {
    const size_t thread_count = threads.count();
    if (thread_count == 1 || count < parallel_sort_threshold) {
        std::stable_sort(items, items + count, less);
        return;
    }
    std::vector<size_t> bounds;
    for (size_t part = 0; part <= thread_count; ++part) bounds.push_back(count * part / thread_count);
    threads.run(thread_count, [&](size_t) {
        return [&](size_t part) { std::stable_sort(items + bounds[part], items + bounds[part + 1], less); };
    });
    std::vector<T> buffer(count);
    T* from = items;
    T* to = buffer.data();
    while (bounds.size() > 2) {
        threads.run(bounds.size() / 2, [&](size_t) {
            return [&](size_t pair) {
                const size_t first = bounds[2 * pair], middle = bounds[std::min(2 * pair + 1, bounds.size() - 1)],
                             last = bounds[std::min(2 * pair + 2, bounds.size() - 1)];
                // On equal keys std::merge takes from the first part: the earlier items stay first.
                std::merge(from + first, from + middle, from + middle, from + last, to + first, less);
            };
        });
        std::swap(from, to);
        std::vector<size_t> fewer;
        for (size_t i = 0; i < bounds.size(); i += 2) fewer.push_back(bounds[i]);
        if (fewer.back() != count) fewer.push_back(count);
        bounds.swap(fewer);
    }
    if (from != items) std::copy(from, from + count, items);
}

// Most classes hold an album's tracks: sorted by insertion, in place. std::stable_sort takes a
// buffer from the heap for each, and threads that allocate at once wait for each other there.
template <typename Less>
void small_stable_sort(size_t* first, size_t* last, Less less) {
    constexpr ptrdiff_t insertion_limit = 32;
    if (last - first > insertion_limit) {
        std::stable_sort(first, last, less);
        return;
    }
    for (size_t* next = first + 1; next < last; ++next) {
        const size_t item = *next;
        size_t* at = next;
        for (; at > first && less(item, at[-1]); --at) *at = at[-1];
        *at = item;
    }
}

// The heads in the model's order, numbered by class: heads of one class read the same, or one
// begins with another (a folder and a folder inside it), where what follows a head decides;
// keys whose heads are of different classes are in the order of their classes whatever
// follows. Answers, by class, whether its heads differ (its keys must then be compared whole).
// Each thread keeps heads of its own: a head that several wrote (a shuffled selection, an album
// cut by the blocks of tracks) is ranked once, and its copies are given its class.
struct distinct_heads {
    std::vector<char*> heads;
    std::vector<std::pair<char*, const char*>> copies;  // a copy, and the head it is a copy of

    explicit distinct_heads(const std::vector<char*>& all) {
        pfc::open_table<char*, hash_of_head> table;
        table.reserve(all.size());
        for (char* head : all) {
            const std::string_view text = text_of(head);
            const auto [original, added] = table.find_or_add(
                pfc::small_hash(text), [&](const char* stored) { return pfc::same_bytes(text_of(stored), text); },
                [&] { return head; });
            if (added) {
                heads.push_back(head);
            } else {
                copies.emplace_back(head, original);
            }
        }
    }
    void give_classes() const {
        for (const auto& [copy, original] : copies) set_class(copy, class_of(original));
    }
};

std::vector<bool> classify_heads(const std::vector<char*>& heads, const natural_order_model& model,
                                 block_threads& threads) {
    // Heads stand far apart in memory: most comparisons are decided by prefixes that stand together.
    struct ranked_head {
        natural_order_model::prefix prefix;
        char* head;
    };
    std::vector<ranked_head> ranked(heads.size());
    constexpr size_t heads_per_block = 256;
    threads.run(block_count_of(heads.size(), heads_per_block), [&](size_t) {
        return [&](size_t block) {
            for (size_t k = block * heads_per_block; k < std::min(heads.size(), (block + 1) * heads_per_block); ++k)
                ranked[k] = {model.prefix_of(heads[k]), heads[k]};
        };
    });
    parallel_stable_sort(ranked.data(), ranked.size(), threads, [&](const ranked_head& a, const ranked_head& b) {
        if (!(a.prefix == b.prefix)) return a.prefix < b.prefix;
        return !a.prefix.whole && model.compare(a.head, b.head) < 0;
    });
    const auto begins_with = [&](const ranked_head& text, const ranked_head& start) {
        if (start.prefix.whole) return text.prefix.same_first_bytes(start.prefix, start.prefix.length);
        return text.prefix == start.prefix && model.begins_with(text.head, start.head);
    };
    std::vector<bool> mixed;
    // The heads of this class that the last one begins with, each beginning the next: a head that
    // begins a later one begins every head between them, as they are in order.
    std::vector<const ranked_head*> open;
    for (size_t k = 0; k < ranked.size(); ++k) {
        if (k > 0) open.push_back(&ranked[k - 1]);
        while (!open.empty() && !begins_with(ranked[k], *open.back())) open.pop_back();
        if (open.empty()) {
            mixed.push_back(false);
        } else if (!begins_with(*open.back(), ranked[k])) {
            mixed.back() = true;
        }
        set_class(ranked[k].head, static_cast<head_class>(mixed.size() - 1));
    }
    return mixed;
}

// Classes that a thread takes at once; a class of parallel_sort_threshold keys or more is sorted on every thread.
constexpr size_t classes_per_block = 256;

}  // namespace

// The order of the model: the keys by class, in the order of the tracks, then each class's keys
// sorted by what follows their heads, or whole where its heads differ.
std::vector<size_t> model_order(const std::vector<split_key>& keys, const std::vector<char*>& heads,
                                const natural_order_model& model, block_threads& threads) {
    std::vector<bool> mixed;
    {
        const distinct_heads distinct(heads);
        mixed = classify_heads(distinct.heads, model, threads);
        distinct.give_classes();
    }
    std::vector<size_t> bounds(mixed.size() + 1, 0);
    for (size_t i = 0; i < keys.size(); ++i) ++bounds[class_of(keys[i].head) + 1];
    for (size_t c = 1; c < bounds.size(); ++c) bounds[c] += bounds[c - 1];
    std::vector<size_t> order(keys.size());
    {
        std::vector<size_t> next(bounds.begin(), bounds.end() - 1);
        for (size_t i = 0; i < keys.size(); ++i) order[next[class_of(keys[i].head)]++] = i;
    }
    const auto by_tail = [&](size_t a, size_t b) { return model.compare(keys[a].tail, keys[b].tail) < 0; };
    // A class whose heads differ, its keys made whole for the time of its sort.
    const auto sort_whole = [&](size_t first, size_t last) {
        std::vector<std::string> texts(last - first);
        for (size_t k = first; k < last; ++k) whole_key(keys[order[k]], texts[k - first]);
        std::vector<size_t> places(last - first);
        std::iota(places.begin(), places.end(), size_t{0});
        std::stable_sort(places.begin(), places.end(),
                         [&](size_t a, size_t b) { return model.compare(texts[a].c_str(), texts[b].c_str()) < 0; });
        for (size_t& place : places) place = order[first + place];
        std::copy(places.begin(), places.end(), order.begin() + static_cast<std::ptrdiff_t>(first));
    };
    const auto large = [&](size_t c) { return bounds[c + 1] - bounds[c] >= parallel_sort_threshold; };
    for (size_t c = 0; c < mixed.size(); ++c)
        if (large(c) && !mixed[c])
            parallel_stable_sort(order.data() + bounds[c], bounds[c + 1] - bounds[c], threads, by_tail);
    threads.run(block_count_of(mixed.size(), classes_per_block), [&](size_t) {
        return [&](size_t block) {
            for (size_t c = block * classes_per_block; c < std::min(mixed.size(), (block + 1) * classes_per_block);
                 ++c) {
                if (mixed[c]) {
                    sort_whole(bounds[c], bounds[c + 1]);
                } else if (!large(c)) {
                    small_stable_sort(order.data() + bounds[c], order.data() + bounds[c + 1], by_tail);
                }
            }
        };
    });
    return order;
}
