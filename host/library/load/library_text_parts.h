#pragma once
// Cutting a library text into parts that threads read side by side: each part is the lines that
// begin in its bytes, found without reading the lines before it.
#include <cstdint>
#include <string>
#include <string_view>

#include "library_bytes.h"

// The beginning of a text: its first lines up to the end of the first that holds more than line
// ends, after a byte order mark. The header is its first line. A text of nothing but line ends is
// an empty file, so the first line is known to be the header only once something else follows.
struct text_beginning {
    std::string_view lines;
    uint64_t end = 0;  // where the lines after it begin
    bool has_header = false;
    bool too_long = false;  // lines ends inside a line longer than the longest, where the reading stopped
};

// lines points into buffer or into the bytes.
text_beginning read_beginning(const library_bytes& bytes, std::string& buffer);

// The lines that begin in bytes [begin, end) of the text, whole, but for a last line longer than
// the longest, which is cut after that. A line begins at body, where the lines after the
// beginning do, or after a line end.
std::string_view lines_beginning_in(const library_bytes& bytes, uint64_t body, uint64_t begin, uint64_t end,
                                    std::string& buffer);
