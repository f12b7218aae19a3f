/*
 * Collects a benchmark's rows and notes, then writes them to standard output as Markdown in one
 * go. Nothing appears until print(), which leaves the table unchanged; the format functions turn
 * figures into cell texts for callers to add beforehand.
 */
#include "result_table.h"

#include <cstdio>

result_table::result_table(std::string title, std::string command, std::vector<std::string> header)
    : m_title(std::move(title)), m_command(std::move(command)), m_header(std::move(header)) {}

void result_table::add_row(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }

void result_table::add_note(std::string note) { m_notes.push_back(std::move(note)); }

namespace {

void print_row(const std::vector<std::string>& cells) {
    std::string line = "|";
    for (const std::string& cell : cells) line += " " + cell + " |";
    std::printf("%s\n", line.c_str());
}

std::string format_number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

void result_table::print() const {
    std::printf("\n### %s\n\n", m_title.c_str());
    print_row(m_header);
    // Markdown needs this line of dashes, one cell per header column, to see a table.
    print_row(std::vector<std::string>(m_header.size(), "---"));
    for (const auto& row : m_rows) print_row(row);
    std::printf("\n");
    for (const std::string& note : m_notes) std::printf("%s\n", note.c_str());
    std::printf("Command: `%s`\n", m_command.c_str());
    std::fflush(stdout);
}

std::string format_ratio(double ratio) { return format_number("%.2fx", ratio); }
std::string format_milliseconds(double seconds) { return format_number("%.1f ms", seconds * 1e3); }
std::string format_microseconds(double seconds) { return format_number("%.2f us", seconds * 1e6); }
std::string format_count(double value, int decimals) {
    char format[16];
    // Builds the format first: decimals 1 gives "%.1f", which prints 1234.5 as "1234.5".
    std::snprintf(format, sizeof(format), "%%.%df", decimals);
    return format_number(format, value);
}
// The limit itself passes; a NaN ratio compares false and gives "NO".
std::string format_goal(double ratio, double limit) { return ratio <= limit ? "yes" : "NO"; }
