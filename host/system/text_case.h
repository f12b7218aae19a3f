#pragma once
// Letter case of UTF-8 text for the functions and comparisons that ignore it. ASCII text is
// mapped byte by byte; other text goes through the system's case tables.
#include <string>
#include <string_view>

#include "pfc/string.h"

enum class letter_case { lower, upper };

void append_in_case(pfc::string_receiver& out, std::string_view text, letter_case wanted);

// Names of fields, functions and columns ignore the case of ASCII letters only.
std::string lower_ascii(std::string_view text);
