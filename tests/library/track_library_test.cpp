#include "track_library.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pfc/string_convert.h"
#include "titleformat_script.h"

namespace {

// Turns a false result from format_title into a marker text, so a test can expect an unreadable
// track with the same string comparison it uses for a readable one.
std::string format(const metadb_handle_ptr& track, const char* pattern) {
    titleformat_object::ptr script = compile_titleformat(pattern);
    pfc::string8 out;
    if (!track->format_title(nullptr, out, script, nullptr)) return "<unreadable>";
    return out.str();
}

// A file in the temporary folder, removed at the end of the test.
class temporary_file {
public:
    // Only works out the path and creates nothing, so a test can try to load the file before its
    // first write. GetTempPathW ends the folder with a backslash, so the name can be appended
    // directly.
    explicit temporary_file(const char* name) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        m_path = pfc::utf8_from_utf16(folder) + name;
    }
    // The result is ignored, so a file that was never written causes no trouble here.
    ~temporary_file() { DeleteFileW(pfc::utf16_from_utf8(m_path).c_str()); }
    const std::string& path() const { return m_path; }
    void write(std::string_view text) const {
        // Binary mode keeps line ends exactly as the test wrote them, and trunc replaces earlier
        // content. The stream closes when write returns, so a load that follows sees the whole
        // text.
        std::ofstream file(pfc::utf16_from_utf8(m_path).c_str(), std::ios::binary | std::ios::trunc);
        file << text;
    }

private:
    std::string m_path;
};

TEST(track_library, malformed_text_is_refused_with_the_line) {
    struct error_case {
        const char* text;
        const char* message;
    };
    const error_case cases[] = {
        {"", "library text: the file is empty (its first row must name the columns)"},
        {"\xEF\xBB\xBF\r\n\n", "library text: the file is empty (its first row must name the columns)"},
        {"location\tartist\nfile://a\tA\tB\n", "library text: line 2: expected 2 cells, found 3"},
        {"location\tartist\nfile://a\tA\tB\t\t\tC\n", "library text: line 2: expected 2 cells, found 6"},
        {"location\tartist\nfile://a\tA\nfile://b\tB\xC3\x28\n", "library text: line 3: text is not valid UTF-8"},
        {"location\t\tartist\n", "library text: line 1: column 2 has no name"},
        {"location\tArtist\tARTIST\n",
         "library text: line 1: columns 2 and 3 (\"Artist\" and \"ARTIST\") have the same name"},
        {"location\t Location \n",
         "library text: line 1: columns 1 and 2 (\"location\" and \" Location \") have the same name"},
        {"location\t  \tartist\n", "library text: line 1: column 2 (\"  \") has no name"},
        {"location\tsubsong\nfile://a\tone\n", "library text: line 2: the subsong \"one\" is not a whole number"},
        {"location\tunreadable\nfile://a\t-1\n", "library text: line 2: the unreadable \"-1\" is not a whole number"},
        {"location\tsubsong\nfile://a\t1\nfile://a\t2\r\nfile://a\t1\n",
         "library text: line 4: the same location and subsong as line 2"},
    };
    for (const auto& c : cases) {
        track_library library;
        try {
            library.load_text(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const library_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(track_library, file_errors_name_the_file) {
    temporary_file file("velmarin_bad_library.tsv");
    track_library library;
    try {
        library.load_file(file.path());
        ADD_FAILURE() << "a missing file loaded";
    } catch (const library_error& error) {
        EXPECT_EQ(std::string(error.what()), file.path() + ": file not found");
    }
    file.write("location\tartist\n\nfile://a\tA\tB\n");
    try {
        library.load_file(file.path());
        ADD_FAILURE() << "a malformed file loaded";
    } catch (const library_error& error) {
        EXPECT_EQ(std::string(error.what()), file.path() + ": line 3: expected 2 cells, found 3");
    }
    // Cuts the path at its last backslash, which leaves the temporary folder without a trailing
    // separator, just as the expected message names it.
    const std::string folder = file.path().substr(0, file.path().find_last_of('\\'));
    try {
        library.load_file(folder);
        ADD_FAILURE() << "a folder loaded";
    } catch (const library_error& error) {
        EXPECT_EQ(std::string(error.what()), folder + " is a folder");
    }
}

TEST(track_library, a_row_shorter_than_the_header_has_empty_cells_at_its_end) {
    track_library library;
    library.load_text(
        "location\tsubsong\ttitle\tunreadable\n"
        "file://a\t1\tA\n"
        "file://b\n"
        "file://c\t\t\t\n"
        "file://a\n");
    ASSERT_EQ(library.count(), 4u);
    const char* fields = "%subsong%|%title%|$if(%title%,found,missing)|$if(%unreadable%,x,-)";
    EXPECT_EQ(format(library.track(0), fields), "1|A|found|-");
    // Row 1 stops after its location and row 2 spells out its empty cells; both must format alike.
    EXPECT_EQ(format(library.track(1), fields), format(library.track(2), fields));
    EXPECT_STREQ(library.track(1)->get_path(), "file://b");
    EXPECT_EQ(format(library.track(3), "%subsong%"), "0") << "another track than the first: subsong 0";
    EXPECT_TRUE(library.has_location_column());
    // Loading again replaces the columns as well as the rows, so the answer about the location
    // column must change with it.
    library.load_text("artist\ttitle\nA\n");
    EXPECT_FALSE(library.has_location_column());
    EXPECT_EQ(format(library.track(0), "%artist%|$if(%title%,found,missing)"), "A|missing");
}

TEST(track_library, rows_become_tracks) {
    track_library library;
    library.load_text(
        "\xEF\xBB\xBFLocation\tSubsong\ttitle\tUnreadable\r\n"
        "file://C:\\A\\x.cue\t1\tOne\t\r\n"
        "file://C:\\A\\x.cue\t2\tTwo\t0\r\n"
        "\t\tNowhere\t\r\n"
        "\r\n"
        "\t\tNowhere\t1\r\n");
    // Six lines follow the byte order mark, but the header and the blank line are no tracks. The
    // two rows without a location are both kept even though their location and subsong are equal,
    // so the duplicate rule does not apply to them.
    ASSERT_EQ(library.count(), 4u);
    const auto all = library.all();
    ASSERT_EQ(all.get_count(), 4u);
    for (size_t row = 0; row < library.count(); ++row) {
        EXPECT_EQ(library.track(row).get_ptr(), all[row].get_ptr());
        // Asking twice for a row must give the same handle, since other code can compare tracks by
        // pointer.
        EXPECT_EQ(library.track(row).get_ptr(), library.track(row).get_ptr());
    }
    EXPECT_NE(library.track(0).get_ptr(), library.track(1).get_ptr());
    EXPECT_STREQ(library.track(0)->get_path(), "file://C:\\A\\x.cue");
    EXPECT_EQ(library.track(0)->get_subsong_index(), 1u);
    EXPECT_EQ(library.track(1)->get_subsong_index(), 2u);
    EXPECT_STREQ(library.track(2)->get_path(), "");
    EXPECT_EQ(format(library.track(0), "%title% %subsong%"), "One 1");
    EXPECT_EQ(format(library.track(1), "%title% %subsong%"), "Two 2");
    // The brackets drop their content when a field inside is missing, so an empty location leaves
    // nothing after the bar.
    EXPECT_EQ(format(library.track(2), "%title%|[%path%]"), "Nowhere|");
    // An unreadable cell of 1 makes formatting fail, while the 0 and the empty cells in the rows
    // above leave their tracks readable.
    EXPECT_EQ(format(library.track(3), "%title%"), "<unreadable>");
    // Valid rows run from 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(library.track(4), pfc::exception_invalid_params);
}

TEST(track_library, blanks_around_a_column_name_are_dropped_with_a_warning_each) {
    track_library library;
    library.load_text("location \t Title\tgenre\nfile://a\tOne\tjazz\n");
    EXPECT_EQ(format(library.track(0), "%title%|%genre%|%path%"), "One|jazz|a");
    EXPECT_EQ(library.warnings(),
              (std::vector<std::string>{
                  "library text: line 1: the column \"location \" is read as \"location\" (blanks around a column "
                  "name do not count)",
                  "library text: line 1: the column \" Title\" is read as \"title\" (blanks around a column name do "
                  "not count)"}));
    // Warnings belong to the latest load: a clean header must clear those of the load before.
    library.load_text("location\ttitle\nfile://a\tOne\n");
    EXPECT_TRUE(library.warnings().empty());
}

TEST(track_library, cells_that_repeat_the_row_above_or_begin_like_it_read_as_written) {
    track_library library;
    // Neighbouring cells extend, shorten or change the end of the one above: "x.cuf" has the
    // length of "x.cue" but another last letter, and "x.cu" is only its beginning. An album can
    // also equal the genre in its own row, or be empty between two rows that have one.
    library.load_text(
        "location\tsubsong\tgenre\talbum\n"
        "file://C:\\x.cue\t1\tRock\tRock\n"
        "file://C:\\x.cue\t2\tRock and Roll\tRock\n"
        "file://C:\\x.cue\t3\tRock\t\n"
        "file://C:\\x.cuf\t3\tRocx\tRock\n"
        "file://C:\\x.cu\t3\tRoc\tRock\n");
    const char* expected[] = {"file://C:\\x.cue|Rock|Rock", "file://C:\\x.cue|Rock and Roll|Rock",
                              "file://C:\\x.cue|Rock|", "file://C:\\x.cuf|Rocx|Rock", "file://C:\\x.cu|Roc|Rock"};
    ASSERT_EQ(library.count(), std::size(expected));
    for (size_t row = 0; row < library.count(); ++row)
        EXPECT_EQ(std::string(library.track(row)->get_path()) + format(library.track(row), "|%genre%|[%album%]"),
                  expected[row])
            << "row " << row;
}

// A row keeps only the cells in which it differs from the last row that keeps all of its own
// (an album's first): rows that change a few cells, most cells, cells back to that row's, empty
// cells, and more columns than such a row can leave to another.
TEST(track_library, rows_that_share_most_cells_with_an_earlier_row_read_as_written) {
    for (const size_t columns : {size_t{1}, size_t{6}, size_t{32}, size_t{40}}) {
        // Seeding with the column count makes each of the four layouts repeatable on its own.
        std::mt19937 random(static_cast<unsigned>(columns));
        const char* const values[] = {"", "a", "b", "Rock", "Rock and Roll", "é"};
        std::vector<std::vector<std::string>> rows;
        std::string text = "location";
        for (size_t c = 0; c < columns; ++c) text += "\tc" + std::to_string(c);
        text += "\n";
        std::vector<std::string> cells(columns, "a");
        for (size_t row = 0; row < 300; ++row) {
            // About one row in four gets as many draws as there are columns, the others 0 to 2.
            // Draws can hit a column twice: with 40 columns, 40 draws reach about 25 different
            // ones on average.
            const size_t changes = random() % 4 == 0 ? columns : random() % 3;  // now and then most of them
            for (size_t k = 0; k < changes; ++k) cells[random() % columns] = values[random() % std::size(values)];
            // The cells carry over into the next row, so neighbours stay alike except where a draw
            // changed them. This copy is what the reading below is checked against.
            rows.push_back(cells);
            text += "file://C:\\m\\" + std::to_string(row) + ".flac";
            for (const std::string& cell : cells) text += "\t" + cell;
            text += "\n";
        }
        track_library library;
        library.load_text(text);
        ASSERT_EQ(library.count(), rows.size());
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t c = 0; c < columns; ++c) {
                // The brackets make an empty cell format as empty text, so it can be compared
                // directly with the empty string stored in rows.
                const std::string pattern = "[%c" + std::to_string(c) + "%]";
                ASSERT_EQ(format(library.track(row), pattern.c_str()), rows[row][c])
                    << columns << " columns, row " << row << ", column " << c;
            }
    }
}

TEST(track_library, cells_of_every_length_read_back_whole) {
    // 254, 255 and 256 lie around the largest number one byte can hold, and 70000 is more than two
    // bytes can.
    const size_t lengths[] = {1, 2, 254, 255, 256, 1000, 70000};
    std::string text = "location\ttitle\n";
    for (size_t length : lengths) text += "file://" + std::string(length, 'p') + "\t" + std::string(length, 't') + "\n";
    track_library library;
    library.load_text(text);
    ASSERT_EQ(library.count(), std::size(lengths));
    for (size_t row = 0; row < library.count(); ++row) {
        EXPECT_EQ(format(library.track(row), "%title%").size(), lengths[row]);
        EXPECT_EQ(format(library.track(row), "%path%"), std::string(lengths[row], 'p'));
    }
}

// A file is read a few megabytes at a time: rows that a block boundary cuts, and a row longer
// than a block, are read whole.
TEST(track_library, a_large_file_is_read_row_by_row_across_its_blocks) {
    temporary_file file("velmarin_large_library.tsv");
    std::string text = "location\ttitle\n";
    const size_t rows = 60000;
    // 5 << 20 is 5,242,880 characters, placed in the middle row so that ordinary rows come both
    // before and after it.
    const std::string long_title(5 << 20, 'x');
    // The dashes vary row lengths, so block boundaries fall at different places within a row. Row
    // 98, for instance, has 98 % 97 = 1 dash and the title "Title -98".
    for (size_t i = 0; i < rows; ++i)
        text += "file://C:\\Music\\" + std::to_string(i) + ".flac\t" +
                (i == rows / 2 ? long_title : "Title " + std::string(i % 97, '-') + std::to_string(i)) + "\n";
    file.write(text);
    track_library library;
    library.load_file(file.path());
    ASSERT_EQ(library.count(), rows);
    // Mismatches are counted and checked once, so a fault that shifts the rows reports one number
    // instead of thousands of failures.
    size_t wrong = 0;
    for (size_t i = 0; i < rows; ++i) {
        const std::string title = format(library.track(i), "%title%");
        if (title != (i == rows / 2 ? long_title : "Title " + std::string(i % 97, '-') + std::to_string(i)) ||
            std::string(library.track(i)->get_path()) != "file://C:\\Music\\" + std::to_string(i) + ".flac")
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(track_library, a_handle_outlives_a_new_load) {
    track_library library;
    library.load_text("location\ttitle\nfile://a\tFirst\n");
    // Holding the handle keeps the first track and its fields alive. The second load has the same
    // location but must not write into it.
    const metadb_handle_ptr old_track = library.track(0);
    library.load_text("location\ttitle\nfile://a\tSecond\n");
    EXPECT_EQ(format(old_track, "%title%"), "First");
    EXPECT_EQ(format(library.track(0), "%title%"), "Second");
}

TEST(track_library, reload_reads_the_text_again_for_the_tracks_given) {
    track_library library;
    library.load_text(
        "location\tsubsong\ttitle\n"
        "file://a\t0\tA\n"
        "file://b\t0\tB\n"
        "file://c\t0\tC\n"
        "\t0\tNone\n");
    const auto all = library.all();
    library.load_text(
        "location\tsubsong\ttitle\tunreadable\n"
        "file://c\t0\tC2\t\n"
        "file://a\t0\tA2\t1\n"
        "\t0\tNone2\t\n");
    // all still names the tracks of the first text, which reload matches by location
    metadb_handle_list_t some;
    // These are the handles from the first load, so a change made by reload is visible through all
    // as well.
    for (size_t i : {0, 1, 2, 3}) some.add_item(all[i]);
    library.reload(some);
    EXPECT_EQ(format(all[0], "%title%"), "<unreadable>");
    EXPECT_EQ(format(all[1], "%title%"), "B");  // no longer in the text: keeps its fields
    EXPECT_EQ(format(all[2], "%title%"), "C2");
    // The new text does have a row without a location, titled None2, but an empty location matches
    // nothing, so this track keeps its title.
    EXPECT_EQ(format(all[3], "%title%"), "None");
}

TEST(track_library, reload_swaps_fields_while_other_threads_format) {
    temporary_file file("velmarin_reload_library.tsv");
    const auto library_with = [](const char* artist, const char* album) {
        std::string text = "location\tsubsong\tartist\talbum\n";
        for (int i = 0; i < 50; ++i)
            text += "file://C:\\M\\" + std::to_string(i) + ".flac\t0\t" + artist + "\t" + album + "\n";
        return text;
    };
    file.write(library_with("Old Artist", "Old Album"));
    track_library library;
    library.load_file(file.path());
    const auto tracks = library.all();
    // The file is rewritten after loading, so the tracks hold the old fields until the first
    // reload reads the path again.
    file.write(library_with("New Artist", "New Album"));

    std::atomic<bool> reloaded{false};
    std::atomic<int> torn{0}, saw_new{0};
    std::vector<std::thread> formatters;
    for (int t = 0; t < 4; ++t) {
        formatters.emplace_back([&] {
            titleformat_object::ptr script = compile_titleformat("%artist%|%album%");
            pfc::string8 out;
            for (;;) {
                // The flag is read before the pass, not after it. A thread that sees it set still
                // formats all tracks once more, after the last reload, so saw_new cannot stay 0
                // just because of timing.
                const bool done = reloaded.load();
                for (const auto& track : tracks) {
                    track->format_title(nullptr, out, script, nullptr);
                    if (out.str() == "New Artist|New Album") {
                        ++saw_new;
                    } else if (out.str() != "Old Artist|Old Album") {
                        // Any other text, such as "New Artist|Old Album", means that one call
                        // mixed fields from before and after a swap.
                        ++torn;
                    }
                }
                if (done) return;
            }
        });
    }
    // The first round brings in the new fields; the later ones read the same text again and give
    // the formatting threads more swaps to collide with.
    for (int round = 0; round < 20; ++round) library.reload(tracks);
    reloaded = true;
    // All threads must have ended before the counters are judged and before the locals they use by
    // reference go away.
    for (auto& thread : formatters) thread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(saw_new.load(), 0);
    for (const auto& track : tracks) EXPECT_EQ(format(track, "%artist%|%album%"), "New Artist|New Album");
}

}  // namespace
