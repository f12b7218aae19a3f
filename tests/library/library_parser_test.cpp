#include "library_parse_in_parts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "library_file.h"
#include "pfc/string_convert.h"
#include "track_library.h"

namespace {

// Everything a parse in parts of part_bytes gives, written out: the warnings, then every row's
// location, subsong, flag and cells, and whether the index finds each row by its key; or the
// error.
template <size_t part_bytes>
std::string outcome(const library_bytes& bytes) {
    try {
        const parsed_library parsed = parse_library_in_parts<part_bytes>(bytes, "library text");
        std::string out;
        for (const std::string& warning : parsed.warnings) out += "warning: " + warning + "\n";
        out += parsed.has_location_column ? "locations\n" : "no locations\n";
        for (size_t row = 0; row < parsed.store->count(); ++row) {
            const library_track& track = parsed.store->track(row);
            const std::string_view location = stored_text(track.get_path());
            out += std::string(location) + "|" + std::to_string(track.get_subsong_index()) +
                   (track.fields().unreadable ? "|unreadable" : "|");
            for (size_t column = 0; column < parsed.columns->names.size(); ++column)
                out += "|" + std::string(track.fields().cell(column));
            if (!location.empty()) {
                const auto found = parsed.by_key.find(location, track.get_subsong_index(),
                                                      [&](size_t other) { return parsed.row_key(other); });
                if (found != row) out += " (not found by its key)";
            }
            out += "\n";
        }
        return out;
    } catch (const library_error& error) {
        return std::string("error: ") + error.what();
    }
}

// The outcome in parts of each of these sizes is whole.
template <size_t... part_sizes>
void expect_outcome_in_parts(const library_bytes& bytes, const std::string& whole, const char* name) {
    const auto expect_in_parts_of = [&]<size_t part_bytes>(std::integral_constant<size_t, part_bytes>) {
        EXPECT_EQ(outcome<part_bytes>(bytes), whole) << name << ", parts of " << part_bytes << " bytes";
    };
    (expect_in_parts_of(std::integral_constant<size_t, part_sizes>()), ...);
}

constexpr size_t one_part = size_t{1} << 30;

// Rows of albums (most cells as the album's first row's), with what a hand-edited file holds:
// line ends of both kinds, blank lines and lines of a carriage return, text beyond ASCII and a
// line longer than most parts.
std::string library_rows(size_t albums) {
    std::string text;
    for (size_t album = 0; album < albums; ++album) {
        for (size_t track = 1; track <= 4; ++track) {
            const std::string n = std::to_string(album * 4 + track);
            text += "file://C:\\M\\" + std::to_string(album) + "\\" + n + ".flac\t" + std::to_string(track % 3);
            text += "\tArtist " + std::to_string(album / 2) + "\tAlbum \xC3\xA9 " + std::to_string(album);
            text += "\tTitle " + n + (track == 2 ? "\t1" : "\t") + (album % 3 == 1 ? "\r\n" : "\n");
        }
        if (album == 2) text += "\n\r\n";
        if (album == 4) text += "file://C:\\long.flac\t\t\t\t" + std::string(300, 'x') + "\t\n";
    }
    return text;
}

// Every line after the header that holds more than a carriage return is a row.
size_t rows_written(std::string_view text) {
    size_t rows = 0;
    for (size_t at = text.find('\n'); at != std::string_view::npos && at + 1 < text.size();) {
        const size_t end = std::min(text.find('\n', at + 1), text.size());
        if (text.substr(at + 1, end - at - 1).find_first_not_of('\r') != std::string_view::npos) ++rows;
        at = end;
    }
    return rows;
}

// The rows that outcome wrote: its lines after the one that says whether there are locations.
size_t rows_of(const std::string& outcome) {
    const size_t first = outcome.find("locations\n") + std::string_view("locations\n").size();
    return size_t(std::count(outcome.begin() + std::ptrdiff_t(first), outcome.end(), '\n'));
}

const std::string header = "location\tsubsong\tartist\t Album\ttitle\tunreadable\n";

struct parse_case {
    const char* name;
    std::string text;
    std::string error;  // expected; empty: the text loads
};

std::vector<parse_case> parse_cases() {
    const std::string rows = library_rows(12);
    const std::string row = "file://C:\\M\\0\\1.flac\t1\tA\tB\tC\t\n";  // the first row's key again
    const size_t half = rows.size() / 2;
    const std::string first_half = rows.substr(0, rows.find('\n', half) + 1),
                      second_half = rows.substr(first_half.size());
    const auto lines_in = [](const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); };
    return {
        {"a library", header + rows, ""},
        {"after a byte order mark, without a last line end", "\xEF\xBB\xBF" + header + rows.substr(0, rows.size() - 1),
         ""},
        {"the header alone", header, ""},
        {"a header longer than the first read of the text",
         header.substr(0, header.size() - 1) + "\t" + std::string(70000, 'x') + "\n" + rows, ""},
        {"a header without a line end", "location\ttitle", ""},
        {"nothing", "", "library text: the file is empty (its first row must name the columns)"},
        {"line ends only", "\xEF\xBB\xBF\r\n\n\r\r\n",
         "library text: the file is empty (its first row must name the columns)"},
        {"a header of blanks before rows", "\r\n" + header + rows, "library text: line 1: column 1 has no name"},
        {"a row again, far from the first", header + rows + row,
         "library text: line " + std::to_string(2 + lines_in(rows)) + ": the same location and subsong as line 2"},
        {"a row again before a line that cannot be read", header + first_half + row + second_half + "\xC3\x28\n",
         "library text: line " + std::to_string(2 + lines_in(first_half)) +
             ": the same location and subsong as line 2"},
        {"a line that cannot be read before a row again",
         header + first_half + "a\tb\tc\td\te\tf\tg\n" + second_half + row,
         "library text: line " + std::to_string(2 + lines_in(first_half)) + ": expected 6 cells, found 7"},
        {"two bad lines", header + first_half + "file://x\tone\n" + second_half + "file://y\ttwo\n",
         "library text: line " + std::to_string(2 + lines_in(first_half)) +
             ": the subsong \"one\" is not a whole number"},
        {"text that is not UTF-8 in the header", "location\ttitle\xC3\n" + rows,
         "library text: line 1: text is not valid UTF-8"},
        {"a NUL far from the first row", header + first_half + std::string("file://n\tx\0y\n", 13) + second_half,
         "library text: line " + std::to_string(2 + lines_in(first_half)) +
             ": the line holds a NUL byte, which no text can hold"},
        {"a last line cut short", header + rows + "file://cut\t1\tA", ""},
        {"lines that end with carriage returns only", "location\ttitle\rfile://a\tA\r",
         "library text: line 1: the lines end with carriage returns only; a line ends with a line feed (LF, or CR "
         "LF)"},
    };
}

// Reading in parts of any size, across threads, gives what one part gives: the same tracks and,
// for a text that cannot be read, the first line that a reading line by line stops at.
TEST(library_parser, parts_of_any_size_read_as_one) {
    for (const parse_case& c : parse_cases()) {
        const library_text_bytes bytes(c.text);
        const std::string whole = outcome<one_part>(bytes);
        if (c.error.empty()) {
            EXPECT_EQ(whole.find("error"), std::string::npos) << c.name << ": " << whole;
            EXPECT_EQ(whole.find("not found"), std::string::npos) << c.name;
            EXPECT_EQ(rows_of(whole), rows_written(c.text)) << c.name;
        } else {
            EXPECT_EQ(whole, "error: " + c.error) << c.name;
        }
        expect_outcome_in_parts<1, 2, 3, 7, 40, 61, 333, 4096>(bytes, whole, c.name);
    }
}

// More rows than a library may hold are refused, in parts of any size, as soon as the parts read
// hold more; as many as it may hold load.
TEST(library_parser, a_library_of_more_tracks_than_it_may_hold_is_refused_by_the_count) {
    std::string text = "location\talbum\n";
    for (int row = 0; row < 40; ++row) text += "file://C:\\" + std::to_string(row) + ".flac\tAlbum\n\n";
    const library_text_bytes bytes(text);
    const auto parsed_with_at_most = [&]<size_t part_bytes, size_t largest>() {
        try {
            return std::to_string(parse_library_in_parts<part_bytes, largest>(bytes, "library text").store->count());
        } catch (const library_error& error) {
            return std::string(error.what());
        }
    };
    const std::string refused = "library text: the library holds more than 39 tracks, the most that host.exe reads";
    EXPECT_EQ((parsed_with_at_most.operator()<one_part, 40>()), "40");
    EXPECT_EQ((parsed_with_at_most.operator()<16, 40>()), "40");
    EXPECT_EQ((parsed_with_at_most.operator()<one_part, 39>()), refused);
    EXPECT_EQ((parsed_with_at_most.operator()<16, 39>()), refused);
    EXPECT_EQ((parsed_with_at_most.operator()<100, 39>()), refused);
    EXPECT_EQ((parsed_with_at_most.operator()<16, 1>()),
              "library text: the library holds more than 1 track, the most that host.exe reads");
}

// A text that keeps how far into it a read began.
class watched_bytes final : public library_bytes {
public:
    explicit watched_bytes(std::string_view text) : m_text(text) {}
    uint64_t size() const override { return m_text.size(); }
    std::string_view read(uint64_t offset, size_t count, std::string&) const override {
        for (uint64_t seen = m_furthest; offset > seen && !m_furthest.compare_exchange_weak(seen, offset);) {
        }
        return offset < m_text.size() ? m_text.substr(size_t(offset), count) : std::string_view();
    }
    uint64_t furthest_read() const { return m_furthest; }

private:
    std::string_view m_text;
    mutable std::atomic<uint64_t> m_furthest{0};
};

// Once the parts read hold too many rows, the rest is not read: a library far too large costs
// no more memory than one at the limit.
TEST(library_parser, the_parts_beyond_the_most_tracks_are_not_read) {
    std::string text = "location\n";
    for (int row = 0; row < 4000; ++row) text += "file://C:\\" + std::to_string(row) + ".flac\n";
    const watched_bytes bytes(text);
    EXPECT_THROW((parse_library_in_parts<64, 3>(bytes, "library text")), library_error);
    EXPECT_LT(bytes.furthest_read(), text.size() / 2);
}

// A file that is cut short while it is read gives fewer bytes than its size said.
class cut_short_bytes final : public library_bytes {
public:
    explicit cut_short_bytes(std::string_view text) : m_text(text) {}
    uint64_t size() const override { return m_text.size() + 5000; }
    std::string_view read(uint64_t offset, size_t count, std::string&) const override {
        return offset < m_text.size() ? m_text.substr(size_t(offset), count) : std::string_view();
    }

private:
    std::string_view m_text;
};

// The load then reads what there is, as far as it goes.
TEST(library_parser, a_file_cut_short_while_it_is_read_loads_what_it_holds) {
    for (const parse_case& c : parse_cases()) {
        const std::string whole = outcome<one_part>(library_text_bytes(c.text));
        expect_outcome_in_parts<7, 1000, 1 << 20>(cut_short_bytes(c.text), whole, c.name);
    }
}

// A text of a gigabyte that is made as it is read: a header, then one line that never ends.
class endless_line_bytes final : public library_bytes {
public:
    explicit endless_line_bytes(std::string beginning) : m_beginning(std::move(beginning)) {}
    uint64_t size() const override { return uint64_t{1} << 30; }
    std::string_view read(uint64_t offset, size_t count, std::string& buffer) const override {
        count = size_t(std::min<uint64_t>(count, size() - std::min(offset, size())));
        buffer.assign(count, 'x');
        if (offset < m_beginning.size())
            m_beginning.copy(buffer.data(), std::min(count, m_beginning.size() - size_t(offset)), size_t(offset));
        return buffer;
    }

private:
    std::string m_beginning;
};

// Such a line is refused by its number once it is longer than the longest, whichever part it
// begins in: the load never reads it whole.
TEST(library_parser, a_line_of_a_gigabyte_is_refused_by_its_number) {
    const std::string too_long = ": the line is longer than 16 MiB, the longest that host.exe reads";
    const std::string rows = library_rows(400);  // longer than a part of 64 KiB
    const size_t rows_lines = size_t(std::count(rows.begin(), rows.end(), '\n'));
    EXPECT_EQ(outcome<1 << 20>(endless_line_bytes(header + "file://C:\\a\t")),
              "error: library text: line 2" + too_long);
    EXPECT_EQ(outcome<1 << 16>(endless_line_bytes(header + rows + "file://C:\\a\t")),
              "error: library text: line " + std::to_string(2 + rows_lines) + too_long);
    EXPECT_EQ(outcome<1 << 20>(endless_line_bytes("location")), "error: library text: line 1" + too_long);
}

// The same from a file, which every thread reads at its part's offset.
TEST(library_parser, a_file_read_in_parts_reads_as_its_text) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::string path = pfc::utf8_from_utf16(folder) + "velmarin_parts_library.tsv";
    for (const parse_case& c : parse_cases()) {
        {
            std::ofstream file(pfc::utf16_from_utf8(path).c_str(), std::ios::binary | std::ios::trunc);
            file << c.text;
        }
        const std::string whole = outcome<one_part>(library_text_bytes(c.text));
        const library_file file(path);
        expect_outcome_in_parts<1, 5, 64, 1000, 1 << 20>(file, whole, c.name);
    }
    DeleteFileW(pfc::utf16_from_utf8(path).c_str());
}

}  // namespace
