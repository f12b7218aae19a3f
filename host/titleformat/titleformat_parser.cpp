// Pattern text -> tree. Syntax: %field%, 'quoted text' ('' is a quote), [section],
// $function(parameter,parameter), and parentheses that are plain text when they pair up.
#include <optional>

#include "text_case.h"
#include "titleformat_functions.h"
#include "titleformat_script.h"
#include "titleformat_tree.h"

namespace {

// What encloses the items being read. It decides which closing character ends them and whether a
// comma separates or is text.
enum class context { top, section, parameter, parentheses };
enum class ending { end_of_text, close_bracket, comma, close_parenthesis };

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A recursive-descent reader whose methods share one position. After an error the position and the
// nodes read so far are left as they are, so the tree is good only when parse answers true.
class parser {
public:
    explicit parser(std::string_view pattern) : m_text(pattern) {}

    bool parse(titleformat_node& root) {
        root.kind = titleformat_node_kind::sequence;
        return parse_items(root.children, context::top) == ending::end_of_text;
    }

private:
    // Reads items until the ending that context allows; nullopt on a syntax error.
    std::optional<ending> parse_items(std::vector<titleformat_node>& items, context where) {
        // The top level counts as one, so 199 levels can nest inside it. Plain parentheses count
        // too: they add no level to the tree but do recurse here.
        if (m_depth >= max_nesting) return std::nullopt;
        ++m_depth;
        const auto end = parse_items_at_depth(items, where);
        --m_depth;
        return end;
    }

    std::optional<ending> parse_items_at_depth(std::vector<titleformat_node>& items, context where) {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            switch (c) {
                case '%':
                    if (!parse_field(items)) return std::nullopt;
                    break;
                case '\'':
                    if (!parse_quoted(items)) return std::nullopt;
                    break;
                case '[':
                    if (!parse_section(items)) return std::nullopt;
                    break;
                case '$':
                    if (!parse_function(items)) return std::nullopt;
                    break;
                case '(':
                    ++m_pos;
                    add_literal(items, "(");
                    // The contents join the same list, with no node of their own, so "(a)" becomes
                    // one literal. The inner context makes a comma plain text: $f((a,b)) has one
                    // parameter. An error's nullopt compares unequal to the wanted ending and
                    // fails here as well.
                    if (parse_items(items, context::parentheses) != ending::close_parenthesis) return std::nullopt;
                    add_literal(items, ")");
                    break;
                case ']':
                    ++m_pos;
                    if (where != context::section) return std::nullopt;
                    return ending::close_bracket;
                case ')':
                    ++m_pos;
                    if (where != context::parameter && where != context::parentheses) return std::nullopt;
                    return ending::close_parenthesis;
                case ',':
                    ++m_pos;
                    // Only a comma directly in a parameter separates; in $if(%a%,[b,c]) the second
                    // one belongs to the section's text.
                    if (where == context::parameter) return ending::comma;
                    add_literal(items, ",");
                    break;
                default:
                    parse_plain(items);
                    break;
            }
        }
        if (where != context::top) return std::nullopt;
        return ending::end_of_text;
    }

    // Everything up to the next '%' is the name, brackets and quotes included. The text keeps its
    // spelling for the hook, while the lowercase key serves the lookup by name.
    bool parse_field(std::vector<titleformat_node>& items) {
        const size_t close = m_text.find('%', m_pos + 1);
        if (close == std::string_view::npos) return false;
        titleformat_node field;
        field.kind = titleformat_node_kind::field;
        field.text = m_text.substr(m_pos + 1, close - m_pos - 1);
        field.key = lower_ascii(field.text);
        field.special = titleformat_special_field_named(field.key);
        items.push_back(std::move(field));
        m_pos = close + 1;
        return true;
    }

    // A pair of quotes is a quote character both on its own and inside quoted text: 'it''s' gives
    // it's. Special characters between quotes lose their meaning, and a missing closing quote is
    // an error.
    bool parse_quoted(std::vector<titleformat_node>& items) {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
            ++m_pos;
            add_literal(items, "'");
            return true;
        }
        std::string text;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c != '\'') {
                text += c;
            } else if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
                text += '\'';
                ++m_pos;
            } else {
                add_literal(items, text);
                return true;
            }
        }
        return false;
    }

    bool parse_section(std::vector<titleformat_node>& items) {
        ++m_pos;
        titleformat_node section;
        section.kind = titleformat_node_kind::section;
        if (parse_items(section.children, context::section) != ending::close_bracket) return false;
        items.push_back(std::move(section));
        return true;
    }

    bool parse_function(std::vector<titleformat_node>& items) {
        const size_t name_start = ++m_pos;
        while (m_pos < m_text.size() && is_name_char(m_text[m_pos])) ++m_pos;
        // The name must be followed directly by '(', so a '$' meant as text has to be quoted.
        if (m_pos == name_start || m_pos >= m_text.size() || m_text[m_pos] != '(') return false;
        titleformat_node function;
        function.kind = titleformat_node_kind::function;
        function.text = m_text.substr(name_start, m_pos - name_start);
        function.key = lower_ascii(function.text);
        // An unknown name is no syntax error, since a hook may answer for it during evaluation.
        function.builtin = titleformat_builtin_named(function.key);
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == ')') {
            ++m_pos;  // $f() has no parameters
        } else {
            for (;;) {
                titleformat_node parameter;
                // In this context only a comma or a closing parenthesis can come back. The
                // parameter is stored either way, so $f(a,) has two, the second empty.
                const auto end = parse_items(parameter.children, context::parameter);
                if (!end) return false;
                function.children.push_back(std::move(parameter));
                if (*end == ending::close_parenthesis) break;
            }
        }
        items.push_back(std::move(function));
        return true;
    }

    void parse_plain(std::vector<titleformat_node>& items) {
        const size_t start = m_pos;
        // These are the characters that have a case of their own in parse_items_at_depth, and the
        // two sets have to agree. One listed here without a case would match at once and leave the
        // position unmoved, so the reading loop would never end.
        while (m_pos < m_text.size() && std::string_view("%'[]$(),").find(m_text[m_pos]) == std::string_view::npos)
            ++m_pos;
        add_literal(items, m_text.substr(start, m_pos - start));
    }

    // Neighbouring literals are merged, so a(b)'c' becomes a single node. The text is copied, and
    // the tree does not depend on the pattern afterwards.
    static void add_literal(std::vector<titleformat_node>& items, std::string_view text) {
        if (!items.empty() && items.back().kind == titleformat_node_kind::literal) {
            items.back().text += text;
            return;
        }
        titleformat_node literal;
        literal.kind = titleformat_node_kind::literal;
        literal.text = text;
        items.push_back(std::move(literal));
    }

    // Compiling and evaluating recurse once per level: a deeper pattern is refused rather
    // than allowed to exhaust a thread's stack.
    static constexpr size_t max_nesting = 200;

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_depth = 0;
};

}  // namespace

// The key has to be in lower case already, as the comparison is exact.
titleformat_special_field titleformat_special_field_named(const std::string& key) {
    struct known_name {
        const char* name;
        titleformat_special_field field;
    };
    static constexpr known_name names[] = {
        {"path", titleformat_special_field::path},
        {"path_sort", titleformat_special_field::path_sort},
        {"filename", titleformat_special_field::filename},
        {"filename_ext", titleformat_special_field::filename_ext},
        {"directoryname", titleformat_special_field::directoryname},
        {"album artist", titleformat_special_field::album_artist},
        {"subsong", titleformat_special_field::subsong},
    };
    for (const auto& known : names)
        if (key == known.name) return known.field;
    return titleformat_special_field::none;
}

// Null on a syntax error, when the partly filled tree is dropped.
service_ptr_t<titleformat_script> compile_titleformat(std::string_view pattern) {
    auto root = std::make_shared<titleformat_node>();
    if (!parser(pattern).parse(*root)) return nullptr;
    return fb2k_service_new<titleformat_script>(std::move(root));
}
