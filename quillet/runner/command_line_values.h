#pragma once
// Each value in a command line stays the text of the argument where the pattern put it. Tags
// and locations come from anywhere; a quote of theirs must not end the argument, nor their
// trailing backslash escape the pattern's closing quote. Programs split their command line by
// the C run-time's rules: 2n backslashes before a quote are n and a quote that opens or
// closes, 2n+1 are n and a literal quote, backslashes elsewhere are literal.
//
// The title formatting passes the text of every field and of the hook, and none of the
// pattern's own, through a text filter. The filter cannot see what follows a value, so it marks
// instead of escaping: a value's quote becomes a mark, and a value that ends in a backslash gets
// an end mark. Once the whole line is there, resolve_marks turns every mark into what the rules
// need, looking at the text on both sides. The marks are Unicode noncharacters, which no case
// or length function alters or splits; a mark character in a value or in the pattern is kept as
// text by a third mark before it.
#include <string_view>

#include "pfc/string.h"
#include "sdk/titleformat.h"

// The input type of text that is already the command line's own syntax (%path_group%'s
// quoted locations): the filter passes it as it is.
inline constexpr GUID command_line_syntax_input_type = {
    0x5c0f3b8e, 0x2d71, 0x4a96, {0x8e, 0x44, 0x1b, 0x7a, 0xc2, 0x90, 0x3f, 0x6d}};

class command_line_value_filter final : public titleformat_text_filter {
public:
    void write(const GUID& input_type, pfc::string_receiver& out, const char* data, size_t length) override;
};

// The pattern as it is compiled: its own mark characters kept as text.
pfc::string8 pattern_with_marks_kept(const char* pattern);

// A location as one argument in quotes, escaped for the rules, its mark characters kept as text.
void append_quoted_location(pfc::string_base& out, std::string_view location);

// Makes the command line what is passed: every mark replaced, escapes added where a value's
// quote or trailing backslashes meet a quote.
void resolve_marks(pfc::string_base& command_line);
