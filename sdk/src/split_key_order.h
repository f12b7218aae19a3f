#pragma once
// Sort keys kept in two parts, and their order by a natural_order_model.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "natural_order_model.h"
#include "pfc/open_table.h"
#include "threads/for_each_block.h"

// Below this many keys, starting threads costs more than it saves.
constexpr size_t parallel_sort_threshold = 1000;

// A sort key in two parts: its head, ' ' and the key up to and including its last path
// separator (a sort key ends with the track's path and subsong), or else its last '|', and its
// tail, the rest. The keys of an album's tracks differ only in the file name, so they share one
// head: a million keys take a fraction of the memory, and keys with equal heads compare by their
// tails alone (a head ends at a separator, so no run of digits and no character spans the cut).
struct split_key {
    const char* head;  // zero-terminated, with room for its class before it
    const char* tail;  // zero-terminated
};

// The hash of a stored head's text. A head's table holds only the head: a million keys share few
// heads, and the hash is taken again from the text when the table grows.
struct hash_of_head {
    uint32_t operator()(const char* head) const;
};

// Where one thread writes its keys: blocks that are never moved or grown, so a key's place is
// known as soon as it is written and no block is ever copied (a doubling text would hold a
// million keys up to twice over, and then once more to shrink). Every text has
// natural_order_model::read_ahead readable bytes after it.
class split_key_blocks {
public:
    // The head is shared with every key added here before with the same head; characters is
    // given what the model must rank.
    split_key add(std::string_view key, natural_order_model& characters);
    // Every head written here, in the order written.
    const std::vector<char*>& heads() const { return m_heads; }

private:
    char* find_or_add_head(std::string_view head, natural_order_model& characters);
    char* store(size_t room_before, std::string_view first, std::string_view second);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_free = 0;
    std::vector<char*> m_heads;
    pfc::open_table<char*, hash_of_head> m_table;  // the heads by the hash of their text
    char* m_last_head = nullptr;
};

// The keys in the model's stable order (keys that compare equal stay in the order given).
// heads: every head of the keys once. The model must have been given every character of the
// keys, then ranked. Writes each head's class into the room before it.
std::vector<size_t> model_order(const std::vector<split_key>& keys, const std::vector<char*>& heads,
                                const natural_order_model& model, block_threads& threads);
