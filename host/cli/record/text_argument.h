#pragma once
// A text given on the command line, or read from a file: a long text fits a command line
// (Windows takes at most 32766 characters) barely or not at all, and quoting gets in the way.
#include <string>

// argument as it is, except "@FILE": the text of that UTF-8 file, without a byte order mark
// at its start and one line end at its end; and "@@TEXT": the text "@TEXT". A lone "@" is
// itself. The text is one for a field of the preferences page: a file that cannot be read, is
// not UTF-8, holds a NUL byte or holds more than a user can type into the field is a usage
// error "WHAT @FILE: problem", found before the page opens.
std::string text_argument(const std::string& argument, const std::string& what);
