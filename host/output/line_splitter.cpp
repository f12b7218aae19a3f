/*
 * Cuts incoming bytes at line feeds and hands each line to m_give, keeping an unfinished one in
 * m_pending until a later add or finish ends it. The views handed over point into the caller's
 * bytes or m_pending, so m_give must use or copy them before it returns. It must not call add or
 * finish on the same splitter, which could change m_pending under the view.
 */
#include "line_splitter.h"

#include <utility>

namespace {

bool continues_a_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view without_carriage_return(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

// At least 4, the longest UTF-8 character: give_pieces steps back up to 3 bytes, and a cut at 0
// would loop for ever.
line_splitter::line_splitter(size_t longest, std::function<void(std::string_view)> give)
    : m_longest(longest < 4 ? 4 : longest), m_give(std::move(give)) {}

std::string_view line_splitter::give_pieces(std::string_view text) {
    // A carriage return at the end may be the first half of a line end: it stays with the rest.
    while (text.size() > m_longest && !(text.size() == m_longest + 1 && text.back() == '\r')) {
        size_t cut = m_longest;
        // With m_longest 4, "abc" and a two-byte character make 5 bytes: text[4] continues the
        // character, so the cut moves to 3.
        for (size_t back = 0; back < 3 && continues_a_character(text[cut]); ++back) --cut;
        m_give(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return text;
}

void line_splitter::add(std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            m_pending.append(bytes);
            // Drops what was given: of 10 pending bytes with m_longest 4, two pieces of 4 go and 2
            // stay.
            m_pending.erase(0, m_pending.size() - give_pieces(m_pending).size());
            return;
        }
        if (m_pending.empty()) {
            // Straight from the bytes, without a copy.
            m_give(without_carriage_return(give_pieces(bytes.substr(0, end))));
        } else {
            m_pending.append(bytes.substr(0, end));
            m_give(without_carriage_return(give_pieces(m_pending)));
            m_pending.clear();
        }
        bytes.remove_prefix(end + 1);
    }
}

void line_splitter::finish() {
    if (m_pending.empty()) return;
    m_give(without_carriage_return(m_pending));
    m_pending.clear();
}
