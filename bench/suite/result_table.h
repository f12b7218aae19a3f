#pragma once
// One benchmark's results as a Markdown table, with the command that reproduces them.
#include <string>
#include <vector>

class result_table {
public:
    result_table(std::string title, std::string command, std::vector<std::string> header);
    void add_row(std::vector<std::string> cells);
    void add_note(std::string note);
    void print() const;

private:
    std::string m_title;
    std::string m_command;
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<std::string> m_notes;
};

std::string format_ratio(double ratio);                // "1.07x"
std::string format_milliseconds(double seconds);       // "12.3 ms"
std::string format_microseconds(double seconds);       // "4.56 us"
std::string format_count(double value, int decimals);  // "1234.5"
std::string format_goal(double ratio, double limit);   // "yes" or "NO"
