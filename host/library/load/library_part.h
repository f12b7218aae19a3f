#pragma once
// The rows of one part of a library text, as a thread of the load reads them, with what the
// check of their keys needs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "load_scratch_heap.h"
#include "track_store.h"

struct library_part {
    explicit library_part(const scratch_heap& heap)
        : lines(scratch_allocator<uint32_t>(heap.get())),
          keys(scratch_allocator<std::pair<uint32_t, uint32_t>>(heap.get())) {}

    track_store::rows tracks;
    scratch_vector<uint32_t> lines;                      // each row's, counted from the part's first (1)
    scratch_vector<std::pair<uint32_t, uint32_t>> keys;  // the row and key hash of each row with a location
    size_t line_count = 0;
    std::optional<std::pair<size_t, std::string>> failure;  // the first line that cannot be read, and why
    // A last line without a line feed that has fewer cells than the header, and its cells.
    std::optional<std::pair<size_t, size_t>> unended_short_line;
};
