#pragma once
// A text given on the command line, or read from a file: Windows takes a command line of at
// most 32766 characters, so a longer text can only come from a file.
#include <string>

// argument as it is, except "@FILE": the text of that UTF-8 file, without a byte order mark
// at its start and one line end at its end; and "@@TEXT": the text "@TEXT". A lone "@" is
// itself. A file that cannot be read is a usage error "WHAT @FILE: problem".
std::string text_argument(const std::string& argument, const std::string& what);
