#pragma once
// One argument of a Windows command line, quoted so that the C run-time's parser reads it back
// exactly, backslashes and quotation marks included.
#include <string>

std::wstring quoted_argument(const std::wstring& argument);
