#include "runner/command_line_values.h"

#include <string>

#include "sdk/guid.h"

namespace {

enum class mark { none, value_quote, value_end, as_text };

// U+FDD0, U+FDD1 and U+FDD2: noncharacters, which text from outside has no business holding.
constexpr size_t mark_size = 3;
constexpr char value_quote[] = "\xEF\xB7\x90";
constexpr char value_end[] = "\xEF\xB7\x91";  // after a value's trailing backslashes
constexpr char as_text[] = "\xEF\xB7\x92";    // the mark character after it is text

mark mark_at(std::string_view text, size_t at) {
    if (text.size() - at < mark_size || text[at] != '\xEF' || text[at + 1] != '\xB7') return mark::none;
    switch (text[at + 2]) {
        case '\x90':
            return mark::value_quote;
        case '\x91':
            return mark::value_end;
        case '\x92':
            return mark::as_text;
        default:
            return mark::none;
    }
}

bool holds_marks(std::string_view text) {
    for (size_t at = text.find('\xEF'); at != std::string_view::npos; at = text.find('\xEF', at + 1))
        if (mark_at(text, at) != mark::none) return true;
    return false;
}

void add_backslashes(pfc::string_receiver& out, size_t count) {
    if (count > 0) out.add_string(std::string(count, '\\').c_str(), count);
}

// The text with every mark character of its own kept as text; with quotes_marked, its quotes
// as value quotes.
void add_with_marks(pfc::string_receiver& out, std::string_view text, bool quotes_marked) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool quote = quotes_marked && text[i] == '"';
        if (!quote && mark_at(text, i) == mark::none) continue;
        out.add_string(text.data() + plain, i - plain);
        out.add_string(quote ? value_quote : as_text, mark_size);
        plain = i + (quote ? 1 : 0);
    }
    out.add_string(text.data() + plain, text.size() - plain);
}

}  // namespace

void command_line_value_filter::write(const GUID& input_type, pfc::string_receiver& out, const char* data,
                                      size_t length) {
    const std::string_view value(data, pfc::strlen_max(data, length));
    if (pfc::guid_equal(input_type, command_line_syntax_input_type)) {
        out.add_string(value.data(), value.size());
        return;
    }
    add_with_marks(out, value, true);
    if (!value.empty() && value.back() == '\\') out.add_string(value_end, mark_size);
}

pfc::string8 pattern_with_marks_kept(const char* pattern) {
    pfc::string8 kept;
    add_with_marks(kept, pattern, false);
    return kept;
}

void append_quoted_location(pfc::string_base& out, std::string_view location) {
    // Most locations are files, whose names hold no quote and do not end in a backslash.
    if (location.find('"') == std::string_view::npos && !location.ends_with('\\') && !holds_marks(location)) {
        out.add_char('"');
        out.add_string(location.data(), location.size());
        out.add_char('"');
        return;
    }
    pfc::string8 escaped = "\"";
    size_t backslashes = 0;
    for (const char c : location) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        add_backslashes(escaped, c == '"' ? backslashes * 2 + 1 : backslashes);
        backslashes = 0;
        escaped.add_char(c);
    }
    add_backslashes(escaped, backslashes * 2);  // before the closing quote
    escaped.add_char('"');
    add_with_marks(out, escaped.view(), false);
}

void resolve_marks(pfc::string_base& command_line) {
    if (!holds_marks(command_line.view())) return;
    const pfc::string8 text(command_line.view());
    const std::string_view marked = text.view();
    pfc::string_base& out = command_line;
    out.reset();
    size_t backslashes = 0;  // just written, in a row
    size_t plain = 0;
    size_t i = 0;
    const auto add_plain = [&] { out.add_string(marked.data() + plain, i - plain); };
    while (i < marked.size()) {
        const mark found = mark_at(marked, i);
        if (found == mark::none) {
            backslashes = marked[i] == '\\' ? backslashes + 1 : 0;
            ++i;
            continue;
        }
        add_plain();
        i += mark_size;
        if (found == mark::value_quote) {
            add_backslashes(out, backslashes + 1);  // 2n + 1 with the n already written
            out.add_char('"');
            backslashes = 0;
        } else if (found == mark::value_end) {
            // Doubled only where a quote of the pattern follows, at once or after backslashes of
            // the pattern's own, whose count before that quote says what the quote is.
            const size_t after = marked.find_first_not_of('\\', i);
            if (after != std::string_view::npos && marked[after] == '"') add_backslashes(out, backslashes);  // 2n
        } else if (mark_at(marked, i) != mark::none) {
            out.add_string(marked.data() + i, mark_size);
            i += mark_size;
            backslashes = 0;
        }
        plain = i;
    }
    add_plain();
}
