/*
 * Parses query text once into a tree of conditions, then tests tracks against that tree. The
 * constructor splits the text into tokens and parses them by recursive descent, where OR binds
 * loosest, then AND, then NOT; a malformed query throws from there. Fields are compiled and search
 * texts put in lower case while parsing, so a test only reads values and compares them. Tests
 * leave the tree unchanged and put formatted and lower-case text in the caller's buffers, so
 * threads can share a query but each needs its own buffers.
 */
#include "search_query.h"

#include <charconv>
#include <string>
#include <vector>

#include "library_track.h"
#include "text_case.h"
#include "titleformat_script.h"

// The first four are settled without reading a field; each of the others is a condition on one
// field's value.
enum class search_query_kind { all, not_, and_, or_, has, is, present, missing, equal, greater, less };

// The kind decides which members count: one child for not_, two or more for and_ and or_, a field
// for every condition, text for has and is, number for equal, greater and less. A default node
// matches every track, which is what ALL parses to.
struct search_query_node {
    search_query_kind kind = search_query_kind::all;
    std::vector<search_query_node> children;
    service_ptr_t<titleformat_script> field;
    std::string text;  // in lower case
    double number = 0;
};

namespace {

// start and end are offsets in the query, end excluded. For a quoted word they take in the quotes
// that text leaves out, so that words() can cut a run of tokens from the query as it was typed.
struct token {
    enum kind_t { word, open, close } kind = word;
    std::string text;  // a quoted word without its quotes
    size_t start = 0, end = 0;
    bool quoted = false;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Uses the same conversion as track_reader::folded_value, so that has and is compare like with
// like.
std::string folded(std::string_view text) {
    pfc::string8 out;
    append_in_case(out, text, letter_case::lower);
    return out.str();
}

// The leading number of a field value ("2001-05-03" gives 2001, "-7.5 dB" gives -7.5).
bool leading_number(std::string_view text, double& value) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    // std::from_chars reads a minus sign but not a plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // What follows the number is ignored. Text without a number at its start, or with one too
    // large for a double, gives false.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

class query_parser {
public:
    explicit query_parser(std::string_view query) : m_query(query) {}

    search_query_node parse() {
        tokenize();
        if (m_tokens.empty()) fail("the query is empty");
        search_query_node root = parse_or();
        // parse_or stops at the first token it cannot use, such as the last one in "a HAS b )".
        // Anything left over is an error rather than silently dropped.
        if (m_next < m_tokens.size()) fail("unexpected \"" + m_tokens[m_next].text + "\"");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // the message stays one readable line: a huge query is cut
        constexpr size_t shown = 120;
        const std::string query =
            m_query.size() <= shown ? std::string(m_query) : std::string(m_query.substr(0, shown)) + "...";
        throw exception_search_query("Invalid search query \"" + query + "\": " + what);
    }

    void tokenize() {
        size_t pos = 0;
        while (pos < m_query.size()) {
            const char c = m_query[pos];
            if (is_blank(c)) {
                ++pos;
            } else if (c == '(' || c == ')') {
                m_tokens.push_back({c == '(' ? token::open : token::close, std::string(1, c), pos, pos + 1, false});
                ++pos;
            } else if (c == '"') {
                // The word runs to the next quote whatever lies between, so it can hold blanks,
                // parentheses and keywords, but no quote.
                const size_t close = m_query.find('"', pos + 1);
                if (close == std::string_view::npos) fail("a quote is not closed");
                m_tokens.push_back(
                    {token::word, std::string(m_query.substr(pos + 1, close - pos - 1)), pos, close + 1, true});
                pos = close + 1;
            } else {
                // Both functions return a position past pos, because the character at pos is no
                // blank or parenthesis and cannot end its own word. That keeps the loop moving
                // forward.
                const size_t end = c == '%' || c == '$' || c == '[' ? pattern_end(pos) : plain_end(pos);
                m_tokens.push_back({token::word, std::string(m_query.substr(pos, end - pos)), pos, end, false});
                pos = end;
            }
        }
    }

    size_t plain_end(size_t pos) const {
        while (pos < m_query.size() && !is_blank(m_query[pos]) && m_query[pos] != '(' && m_query[pos] != ')') ++pos;
        return pos;
    }

    // A title-format pattern ends at a blank or a ")" outside its fields, quotes and brackets.
    size_t pattern_end(const size_t start) const {
        size_t pos = start;
        bool in_field = false, in_quote = false;
        int depth = 0;
        for (; pos < m_query.size(); ++pos) {
            const char c = m_query[pos];
            // Inside a field or quote only its own closing mark counts, so the blank in %album
            // artist% does not end the pattern. In $if(%a%, b) the blank is passed over because
            // depth is 1 there.
            if (in_field || in_quote) {
                if ((in_field && c == '%') || (in_quote && c == '\'')) in_field = in_quote = false;
            } else if (c == '%') {
                in_field = true;
            } else if (c == '\'') {
                in_quote = true;
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                // This one was not opened by the pattern. In (x HAS %b%) the pattern ends after
                // %b%, and the parenthesis becomes a token of its own.
                if (depth == 0) return pos;
                --depth;
            } else if (is_blank(c) && depth == 0) {
                return pos;
            }
        }
        if (in_field || in_quote || depth > 0)
            fail("\"" + std::string(m_query.substr(start)) + "\" is not a valid field or title-format pattern");
        return pos;
    }

    // Keywords match in either ASCII case. A quoted word is not a keyword, so title HAS "and"
    // searches for that word.
    bool at_keyword(const char* keyword) const {
        if (m_next >= m_tokens.size()) return false;
        const token& t = m_tokens[m_next];
        return t.kind == token::word && !t.quoted && pfc::stricmp_ascii_equal(t.text.data(), t.text.size(), keyword);
    }

    bool at_operator() const {
        for (const char* keyword : {"HAS", "IS", "PRESENT", "MISSING", "EQUAL", "GREATER", "LESS"})
            if (at_keyword(keyword)) return true;
        return false;
    }

    // Only a parenthesis, AND, OR or the end of the query stops a text. NOT and the operators do
    // not: title IS not missing compares with "not missing".
    bool at_end_of_text() const {
        return m_next >= m_tokens.size() || m_tokens[m_next].kind != token::word || at_keyword("AND") ||
               at_keyword("OR");
    }

    // Without the keyword the first operand is returned as it is, with no node around it. A chain
    // such as a AND b AND c becomes one node with three children, so long chains do not make the
    // tree deeper.
    search_query_node combine(search_query_kind kind, search_query_node first,
                              search_query_node (query_parser::*next)(), const char* keyword) {
        if (!at_keyword(keyword)) return first;
        search_query_node node;
        node.kind = kind;
        node.children.push_back(std::move(first));
        while (at_keyword(keyword)) {
            ++m_next;
            node.children.push_back((this->*next)());
        }
        return node;
    }

    search_query_node parse_or() {
        // Each operand is a whole AND chain, so x OR y AND z is x OR (y AND z).
        return combine(search_query_kind::or_, parse_and(), &query_parser::parse_and, "OR");
    }

    search_query_node parse_and() {
        return combine(search_query_kind::and_, parse_unary(), &query_parser::parse_unary, "AND");
    }

    search_query_node parse_unary() {
        if (m_next >= m_tokens.size()) fail("a condition is missing at the end");
        // Parsing and testing recurse once per level: refuse a depth that would exhaust the stack.
        if (++m_depth > max_nesting) fail("NOT and parentheses are nested too deeply");
        search_query_node node = parse_unary_at_depth();
        // Lowered again on the way out, so the limit is on nesting and not on the number of
        // conditions. After a throw the count no longer matters, as the parser is discarded.
        --m_depth;
        return node;
    }

    // Relies on parse_unary having checked that a token is left.
    search_query_node parse_unary_at_depth() {
        if (at_keyword("NOT")) {
            ++m_next;
            search_query_node node;
            node.kind = search_query_kind::not_;
            // NOT takes only the next unary expression: NOT a AND b means (NOT a) AND b.
            node.children.push_back(parse_unary());
            return node;
        }
        // The reference stays good through the calls below, as no token is added once tokenize is
        // done.
        const token& t = m_tokens[m_next];
        if (t.kind == token::open) {
            ++m_next;
            search_query_node inner = parse_or();
            if (m_next >= m_tokens.size() || m_tokens[m_next].kind != token::close) fail("a \"(\" is not closed");
            ++m_next;
            return inner;
        }
        if (t.kind == token::close) fail("unexpected \")\"");
        if (at_keyword("ALL")) {
            ++m_next;
            return search_query_node{};
        }
        return parse_condition();
    }

    // Reads a field, an operator and what the operator needs. The first token is known to be a
    // word here, since parentheses were dealt with by the caller.
    search_query_node parse_condition() {
        if (at_operator()) fail("a field is missing before \"" + m_tokens[m_next].text + "\"");
        if (at_keyword("AND") || at_keyword("OR"))
            fail("a condition is missing before \"" + m_tokens[m_next].text + "\"");
        // A field name may be several words, as in album artist HAS x. The checks above ensure
        // that at least one token is taken, which words() needs.
        const size_t first = m_next;
        while (!at_end_of_text() && !at_operator()) ++m_next;
        const std::string field = words(first, m_next);
        if (!at_operator())
            fail("HAS, IS, PRESENT, MISSING, EQUAL, GREATER or LESS is missing after \"" + field + "\"");
        search_query_node node;
        node.field = compile_field(field);
        const std::string keyword = lower_ascii(m_tokens[m_next++].text);
        if (keyword == "present" || keyword == "missing") {
            node.kind = keyword == "present" ? search_query_kind::present : search_query_kind::missing;
        } else if (keyword == "has" || keyword == "is") {
            node.kind = keyword == "has" ? search_query_kind::has : search_query_kind::is;
            // The text may be several words too, up to the end that at_end_of_text sees.
            const size_t text_start = m_next;
            while (!at_end_of_text()) ++m_next;
            if (m_next == text_start) fail("text is missing after \"" + keyword_as_written(text_start - 1) + "\"");
            node.text = folded(words(text_start, m_next));
        } else {
            node.kind = keyword == "equal"     ? search_query_kind::equal
                        : keyword == "greater" ? search_query_kind::greater
                                               : search_query_kind::less;
            const std::string after = keyword_as_written(m_next - 1);
            if (at_end_of_text()) fail("a number is missing after \"" + after + "\"");
            // The number is one token and must be read to its end: 5dB is refused here, although
            // leading_number accepts it as a field's value.
            const std::string& number = m_tokens[m_next++].text;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), node.number);
            if (error != std::errc() || end != number.data() + number.size())
                fail("\"" + number + "\" after \"" + after + "\" is not a number");
        }
        return node;
    }

    std::string keyword_as_written(size_t index) const { return m_tokens[index].text; }

    // The query's own text from token first up to token last (excluded); one quoted word as it is.
    std::string words(size_t first, size_t last) const {
        if (last == first + 1) return m_tokens[first].text;
        // Cutting from the query keeps the blanks between the words, and any quotes among them, as
        // typed.
        return std::string(m_query.substr(m_tokens[first].start, m_tokens[last - 1].end - m_tokens[first].start));
    }

    // A name without %, $ or [ is wrapped, so artist becomes %artist%. A pattern that does not
    // compile is refused here, so every condition in the tree has a valid script.
    service_ptr_t<titleformat_script> compile_field(const std::string& field) const {
        const bool is_pattern = field.find_first_of("%$[") != std::string::npos;
        auto script = compile_titleformat(is_pattern ? field : "%" + field + "%");
        if (!script.is_valid()) fail("\"" + field + "\" is not a valid field or title-format pattern");
        return script;
    }

    // A condition after 199 NOTs is at depth 200 and passes; one more NOT is refused.
    static constexpr size_t max_nesting = 200;

    // A view of the caller's text, which must outlive the parser. The nodes hold copies, so the
    // finished tree does not depend on it.
    std::string_view m_query;
    std::vector<token> m_tokens;
    size_t m_next = 0;
    size_t m_depth = 0;
};

// Formatted only to learn whether formatting succeeds; its text is not used. Built once, on first
// use, and shared by all threads.
const service_ptr_t<titleformat_script>& readability_probe() {
    static const service_ptr_t<titleformat_script> empty_pattern = compile_titleformat("");
    return empty_pattern;
}

// Reads fields of one track for one test, into texts that the caller reuses.
class track_reader {
public:
    // m_library is null for a track that is not a library_track; such a track is read through
    // format_title instead.
    track_reader(const metadb_handle_ptr& track, search_query::buffers& buffers)
        : m_track(track), m_library(dynamic_cast<const library_track*>(track.get_ptr())), m_buffers(buffers) {}

    // False when the track's info cannot be formatted.
    bool readable() {
        if (m_library) return !m_library->fields().unreadable;
        bool found;
        return read(readability_probe(), found);
    }
    // False when the track's info cannot be formatted.
    bool read(const service_ptr_t<titleformat_script>& field, bool& found) {
        if (m_library && !field->plain_field().empty()) {
            // The cell as the pattern would give it, without formatting: what a large filter mostly reads.
            std::string_view value;
            const auto result = m_library->read_field(field->plain_field(), value);
            // No result means that the read failed, while false means that it worked and found
            // nothing. Only the second may count as missing.
            found = result.value_or(false);
            m_value = found ? value : std::string_view();
            return result.has_value();
        }
        if (m_library) {
            const auto result = m_library->format(*field, nullptr, m_buffers.value, nullptr);
            found = result.value_or(false);
            m_value = m_buffers.value.view();
            return result.has_value();
        }
        if (!m_track->format_title(nullptr, m_buffers.value, field, nullptr)) return false;
        m_value = m_buffers.value.view();
        // format_title reports only whether formatting worked, so absence is told from the text:
        // title formatting writes "?" for a missing field. A value that really is "?" counts as
        // missing too.
        found = !m_value.empty() && m_value != "?";
        return true;
    }
    std::string_view value() const { return m_value; }
    // The value in lower case.
    std::string_view folded_value() {
        // Emptied first because the conversion appends. The returned view holds until the next
        // call, which reuses the buffer.
        m_buffers.folded.reset();
        append_in_case(m_buffers.folded, value(), letter_case::lower);
        return m_buffers.folded.view();
    }

private:
    const metadb_handle_ptr& m_track;
    const library_track* m_library;  // its unreadable flag is read without formatting
    search_query::buffers& m_buffers;
    std::string_view m_value;  // what the last read gave
};

// and_ and or_ stop at the first child that settles them, so the order of conditions in the query
// decides how many fields are read.
bool evaluate(const search_query_node& node, track_reader& reader) {
    switch (node.kind) {
        case search_query_kind::all:
            return true;
        case search_query_kind::not_:
            return !evaluate(node.children[0], reader);
        case search_query_kind::and_:
            for (const auto& child : node.children)
                if (!evaluate(child, reader)) return false;
            return true;
        case search_query_kind::or_:
            for (const auto& child : node.children)
                if (evaluate(child, reader)) return true;
            return false;
        default:
            break;
    }
    bool found = false;
    // A failed read makes any condition false, missing included.
    if (!reader.read(node.field, found)) return false;
    double number = 0;
    switch (node.kind) {
        case search_query_kind::present:
            return found;
        case search_query_kind::missing:
            return !found;
        case search_query_kind::has:
            return found && reader.folded_value().find(node.text) != std::string_view::npos;
        case search_query_kind::is:
            return found && reader.folded_value() == node.text;
        case search_query_kind::equal:
            // A value without a leading number fails equal, greater and less alike. A date of
            // 2001-05-03 equals 2001 and is not greater than it.
            return found && leading_number(reader.value(), number) && number == node.number;
        case search_query_kind::greater:
            return found && leading_number(reader.value(), number) && number > node.number;
        case search_query_kind::less:
            return found && leading_number(reader.value(), number) && number < node.number;
        default:
            return false;
    }
}

}  // namespace

// The parser is gone once the tree is built. If parsing throws, no search_query comes into being.
search_query::search_query(std::string_view text)
    : m_root(std::make_unique<search_query_node>(query_parser(text).parse())) {}
// Defined here because destroying the root needs the complete search_query_node.
search_query::~search_query() = default;
search_query::search_query(search_query&&) noexcept = default;

// Makes new buffers for each call. For many tracks, the overload that takes buffers reuses their
// memory.
bool search_query::matches(const metadb_handle_ptr& track) const {
    buffers texts;
    return matches(track, texts);
}

bool search_query::matches(const metadb_handle_ptr& track, buffers& texts) const {
    track_reader reader(track, texts);
    // Readability is asked first because a failed read inside the tree only gives false, which a
    // NOT above it would turn into a match.
    return reader.readable() && evaluate(*m_root, reader);
}
