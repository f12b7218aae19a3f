#include "track_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Small enough that the last block of every thread of a load, partly unused, does not count;
// large enough that a million tracks take under a thousand.
constexpr size_t block_size = size_t{256} << 10;

}  // namespace

track_store::reference track_store::make() { return reference(new track_store()); }

int track_store::release() noexcept {
    const int left = --m_references;
    if (left == 0) delete this;
    return left;
}

void track_store::append(rows part) {
    if (part.empty()) return;
    m_count += part.size();
    m_parts.push_back(std::move(part));
    m_part_ends.push_back(m_count);
}

void track_store::adopt(arena&& texts) {
    for (auto& block : texts.m_blocks) m_blocks.push_back(std::move(block));
    texts = arena();
}

library_track& track_store::track(size_t row) {
    const size_t part = size_t(std::upper_bound(m_part_ends.begin(), m_part_ends.end(), row) - m_part_ends.begin());
    return m_parts[part][row - (part == 0 ? 0 : m_part_ends[part - 1])];
}

// The tracks live as long as the store's blocks and are never destroyed one by one: they own
// nothing.
library_track& track_store::rows::add(arena& texts, track_store& store, const char* location, uint32_t subsong,
                                      const track_fields* fields) {
    static_assert(run_size * sizeof(library_track) <= block_size / 4, "a run fits in a block");
    if (m_size % run_size == 0)
        m_runs.push_back(
            static_cast<library_track*>(texts.allocate(run_size * sizeof(library_track), alignof(library_track))));
    auto* const track = new (m_runs.back() + m_size % run_size) library_track(store, location, subsong, fields);
    ++m_size;
    return *track;
}

void* track_store::arena::allocate(size_t bytes, size_t alignment) {
    const size_t padding = (alignment - reinterpret_cast<uintptr_t>(m_free) % alignment) % alignment;
    if (padding + bytes > m_free_size) {
        // A text longer than a block gets a block of its own; the current one stays in use.
        if (bytes > block_size / 4) {
            m_blocks.emplace_back(new char[bytes]);  // not zeroed: every byte is written before it is read
            return m_blocks.back().get();
        }
        m_blocks.emplace_back(new char[block_size]);
        m_free = m_blocks.back().get();
        m_free_size = block_size;
        return allocate(bytes, alignment);
    }
    char* const at = m_free + padding;
    m_free = at + bytes;
    m_free_size -= padding + bytes;
    return at;
}

const char* track_store::arena::copy_text(std::string_view text) {
    if (text.empty()) return empty_stored_text;
    auto* at = static_cast<char*>(allocate(text.size() + 2, 1)) + 1;
    at[-1] = static_cast<char>(std::min<size_t>(text.size(), stored_text_long_length));
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    return at;
}

track_fields& track_store::arena::new_fields(const library_columns& columns, size_t kept_count) {
    static_assert(alignof(track_fields) >= alignof(const char*) && sizeof(track_fields) % alignof(const char*) == 0);
    void* const at = allocate(sizeof(track_fields) + kept_count * sizeof(const char*), alignof(track_fields));
    auto* fields = new (at) track_fields;
    fields->columns = &columns;
    return *fields;
}

const track_fields& track_store::copy_fields(const track_fields& fields,
                                             const std::shared_ptr<const library_columns>& columns) {
    const std::lock_guard guard(m_later_lock);
    if (m_columns.empty() || m_columns.back() != columns) m_columns.push_back(columns);
    track_fields& copy = m_later.new_fields(*columns, columns->names.size());
    for (size_t i = 0; i < columns->names.size(); ++i) copy.kept_cells()[i] = m_later.copy_text(fields.cell(i));
    copy.unreadable = fields.unreadable;
    return copy;
}

void track_store::keep(std::shared_ptr<const library_columns> columns) { m_columns.push_back(std::move(columns)); }
