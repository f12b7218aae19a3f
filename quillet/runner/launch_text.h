#pragma once
// The command line as CreateProcessW wants it: UTF-16 in a buffer of the caller's own, since
// process creation may write into it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Zero-terminated. Nothing for malformed UTF-8: cutting it short would launch another command.
// Nothing for a text longer than Windows' process creation takes (32,767 characters with the
// zero): some platforms would start it anyway, and a run must not depend on which one it is.
std::optional<std::vector<wchar_t>> make_launch_text(std::string_view command_line);

// For a command line that make_launch_text refused as too long, the line that says why, with
// its length and the limit; empty for any other.
std::string launch_text_too_long(std::string_view command_line);
