#pragma once
// A text that a component passes as pointer and length, where the length may be
// pfc::infinite_size (up to the zero byte) and the pointer may be null.
#include <string_view>

#include "pfc/string.h"

inline std::string_view text_view(const char* text, size_t length) {
    return text ? std::string_view(text, pfc::strlen_max(text, length)) : std::string_view();
}
