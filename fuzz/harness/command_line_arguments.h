#pragma once
// The arguments that a program gets from its command line by the C run-time's rules: between
// arguments blanks and tabs; 2n backslashes before a quote give n and a quote that opens or
// closes, 2n+1 give n and a literal quote; other backslashes are literal. The program's own
// name, first, ends at the first blank (the fuzz targets' programs have none).
//
// The same rules also say what a pattern means: expected_arguments reads a pattern's text as
// command-line syntax, with the values in it as literal text of the argument they stand in;
// a value's blank outside quotes still ends an argument, as the pattern's own would.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> command_line_arguments(std::string_view command_line);

// A piece of the command line as the pattern means it.
struct command_line_piece {
    std::string text;
    bool value;  // literal text but for blanks outside quotes; else the command line's syntax
};
std::vector<std::string> expected_arguments(const std::vector<command_line_piece>& pieces);
