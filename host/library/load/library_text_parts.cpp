#include "library_text_parts.h"

#include <algorithm>

#include "library_lines.h"

text_beginning read_beginning(const library_bytes& bytes, std::string& buffer) {
    for (size_t count = size_t{64} << 10;; count *= 2) {
        std::string_view text = bytes.read(0, count, buffer);
        // Less than asked for: the end, also of a file cut short while it is read.
        const bool whole = text.size() < count || text.size() == bytes.size();
        const size_t skipped = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
        text.remove_prefix(skipped);
        for (size_t at = 0;;) {
            const size_t line_end = text.find('\n', at);
            if (line_end == std::string_view::npos) {
                if (whole) return {text, skipped + text.size(), !only_carriage_returns(text.substr(at))};
                if (text.size() - at > longest_line_bytes) return {text, skipped + text.size(), true, true};
                break;
            }
            if (!only_carriage_returns(text.substr(at, line_end - at)))
                return {text.substr(0, line_end + 1), skipped + line_end + 1, true};
            at = line_end + 1;
        }
    }
}

std::string_view lines_beginning_in(const library_bytes& bytes, uint64_t body, uint64_t begin, uint64_t end,
                                    std::string& buffer) {
    // One byte before begin tells whether a line begins there; a little more after end usually
    // holds the end of the line that goes on past it.
    const uint64_t from = begin == body ? begin : begin - 1;
    // Enough for any line that begins before end to show whether it is longer than the longest.
    const size_t most = size_t(end - from) + longest_line_bytes + 1;
    for (size_t count = size_t(end - from) + 4096;; count = std::min(count * 2, most)) {
        const std::string_view text = bytes.read(from, count, buffer);
        size_t first = 0;
        if (begin != body) {
            const size_t line_end = text.substr(0, size_t(end - 1 - from)).find('\n');
            if (line_end == std::string_view::npos) return {};  // inside a line begun before
            first = line_end + 1;
        }
        const bool to_the_end = text.size() < count || from + text.size() >= bytes.size();
        if (end >= bytes.size()) return text.substr(first);
        const size_t last_end = text.find('\n', size_t(end - 1 - from));
        if (last_end != std::string_view::npos) return text.substr(first, last_end + 1 - first);
        if (to_the_end || count == most) return text.substr(first);
    }
}
