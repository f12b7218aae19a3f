#pragma once
// Bytes that come in pieces (a program's output, read from a pipe) made into whole lines: each
// line without its line end (LF or CR LF), a line longer than longest cut into pieces of at most
// that many bytes, each cut between two UTF-8 characters where the bytes are UTF-8.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class line_splitter {
public:
    line_splitter(size_t longest, std::function<void(std::string_view line)> give);
    void add(std::string_view bytes);
    // The last line, when the bytes did not end with a line end.
    void finish();

private:
    // Gives the pieces of text beyond its last (at most) longest bytes, and answers those.
    std::string_view give_pieces(std::string_view text);

    const size_t m_longest;
    std::function<void(std::string_view)> m_give;
    std::string m_pending;  // a line begun, no line end yet
};
