#pragma once
// GUIDs as the command line shows and takes them: {01234567-89AB-CDEF-0123-456789ABCDEF}.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

std::string guid_text(const GUID& guid);
// nullopt unless text is exactly that form (hex digits of either case).
std::optional<GUID> parse_guid_text(std::string_view text);
// For a GUID written without its braces, the hint "a GUID goes in braces, {TEXT}".
std::optional<std::string> missing_braces_hint(std::string_view text);
