#pragma once
// The name the user sees: it titles every message window, names the preferences page and the
// menu popup, and prefixes every console line.
#include "pfc/string.h"
#include "sdk/console.h"

inline constexpr const char* display_name = "Velmarin";

// Writes "Velmarin: MESSAGE" to the host console.
inline void print_console_line(const char* message) {
    pfc::string8 line = display_name;
    line += ": ";
    line += message;
    console::print(line);
}
