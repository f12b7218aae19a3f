// The host's own title-format functions. Parameters are texts that carry a found flag; a
// "true" result is found with no text; $if and its kin carry the flag of what they write.
//   $if(c,a[,b])  a when c has a found field, else b     $if2(a,b)    a when found, else b
//   $if3(a1,...,an,e)  the first found a, else e         $lower(a) $upper(a)
//   $num(n,len)   n as a whole number, zero-padded to len $left(a,n) $right(a,n)  n characters
//   $len(a)       length in characters                   $trim(a)     without outer spaces
//   $pad(a,n[,c]) a padded on the right to n characters with c (a space by default)
//   $pad_right(a,n[,c]) the same, padded on the left
//   $add $sub $mul $div $mod (a,b,...)  whole-number arithmetic, saturating at the ends of a
//                 signed 64-bit number; a division (or $mod) by zero leaves a as it is
//   $strcmp(a,b) $stricmp(a,b)  true when equal (the second ignoring letter case)
//   $greater(a,b) true when a > b as numbers               $and(...) $or(...) $not(a)
// Widths ($num, $pad) beyond longest_padded_width are taken as that width.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "text_case.h"
#include "titleformat_functions.h"

namespace {

struct known_name {
    const char* name;
    titleformat_builtin builtin;
};

constexpr known_name builtin_names[] = {
    {"if", titleformat_builtin::if_},
    {"if2", titleformat_builtin::if2},
    {"if3", titleformat_builtin::if3},
    {"lower", titleformat_builtin::lower},
    {"upper", titleformat_builtin::upper},
    {"num", titleformat_builtin::num},
    {"left", titleformat_builtin::left},
    {"right", titleformat_builtin::right},
    {"len", titleformat_builtin::len},
    {"pad", titleformat_builtin::pad},
    {"pad_right", titleformat_builtin::pad_right},
    {"trim", titleformat_builtin::trim},
    {"add", titleformat_builtin::add},
    {"sub", titleformat_builtin::sub},
    {"mul", titleformat_builtin::mul},
    {"div", titleformat_builtin::div},
    {"mod", titleformat_builtin::mod},
    {"strcmp", titleformat_builtin::strcmp},
    {"stricmp", titleformat_builtin::stricmp},
    {"greater", titleformat_builtin::greater},
    {"and", titleformat_builtin::and_},
    {"or", titleformat_builtin::or_},
    {"not", titleformat_builtin::not_},
};

// A width asked for by a pattern is text from a tag as often as not: without a bound,
// $num(1,400000000) would take seconds and gigabytes. No longer text can serve a command line,
// the longest that Windows starts.
constexpr size_t longest_padded_width = 32767;

// A leading whole number (blanks and a sign allowed before the digits); 0 when there is none.
// One beyond a signed 64-bit number is taken as the nearest that is.
int64_t leading_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = uint64_t(text[i] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    return negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

int64_t add(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) return b < 0 ? INT64_MIN : INT64_MAX;
    return result;
}

int64_t subtract(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) return b > 0 ? INT64_MIN : INT64_MAX;
    return result;
}

int64_t multiply(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return result;
}

// The only quotient beyond the range is INT64_MIN / -1.
int64_t divide(int64_t a, int64_t b) {
    if (b == 0) return a;
    if (a == INT64_MIN && b == -1) return INT64_MAX;
    return a / b;
}

int64_t remainder(int64_t a, int64_t b) {
    if (b == 0) return a;
    if (b == -1) return 0;  // INT64_MIN % -1 is undefined in C++
    return a % b;
}

// UTF-8 bytes of the form 10xxxxxx continue a character begun earlier.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts code points by their first bytes: a two-byte "é" counts once, a separate combining mark
// counts as one more.
size_t character_count(std::string_view text) {
    size_t n = 0;
    for (char c : text) n += !is_continuation_byte(c);
    return n;
}

// Byte offset of the character at position index (the end when the text is shorter).
size_t offset_of_character(std::string_view text, size_t index) {
    size_t i = 0;
    while (i < text.size() && index > 0) {
        // Steps over a first byte and then its continuation bytes, so valid text is not split
        // inside a character: in "éa", index 1 gives offset 2.
        ++i;
        while (i < text.size() && is_continuation_byte(text[i])) ++i;
        --index;
    }
    return i;
}

size_t character_count_parameter(titleformat_parameters& params, size_t index) {
    const int64_t n = leading_number(params.text(index));
    return n < 0 ? 0 : static_cast<size_t>(std::min<uint64_t>(uint64_t(n), SIZE_MAX));
}

size_t width_parameter(titleformat_parameters& params, size_t index) {
    return std::min(character_count_parameter(params, index), longest_padded_width);
}

void write_number(pfc::string_base& out, int64_t value) {
    // An int64_t takes at most 20 characters with its sign, so the conversion always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.add_string(digits, size_t(end - digits));
}

void write_repeated(pfc::string_base& out, std::string_view piece, size_t times) {
    for (size_t i = 0; i < times; ++i) out.add_string(piece.data(), piece.size());
}

bool num(titleformat_parameters& params, pfc::string_base& out) {
    const int64_t value = leading_number(params.text(0));
    const size_t width = width_parameter(params, 1);
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const size_t length = size_t(end - digits);
    if (value < 0) out.add_char('-');
    if (width > length) write_repeated(out, "0", width - length);
    out.add_string(digits, length);
    return params.found(0);
}

bool pad(titleformat_parameters& params, pfc::string_base& out, bool on_left) {
    const std::string_view text = params.text(0);
    const size_t width = width_parameter(params, 1);
    std::string_view filler = " ";
    if (params.count() == 3 && !params.text(2).empty()) {
        const std::string_view given = params.text(2);
        filler = given.substr(0, offset_of_character(given, 1));
    }
    const size_t length = character_count(text);
    const size_t missing = width > length ? width - length : 0;
    if (on_left) write_repeated(out, filler, missing);
    out.add_string(text.data(), text.size());
    if (!on_left) write_repeated(out, filler, missing);
    return params.found(0);
}

bool arithmetic(titleformat_builtin which, titleformat_parameters& params, pfc::string_base& out) {
    int64_t value = leading_number(params.text(0));
    bool found = params.found(0);
    for (size_t i = 1; i < params.count(); ++i) {
        const int64_t operand = leading_number(params.text(i));
        found |= params.found(i);
        switch (which) {
            case titleformat_builtin::add:
                value = add(value, operand);
                break;
            case titleformat_builtin::sub:
                value = subtract(value, operand);
                break;
            case titleformat_builtin::mul:
                value = multiply(value, operand);
                break;
            case titleformat_builtin::div:
                value = divide(value, operand);
                break;
            default:
                value = remainder(value, operand);
                break;
        }
    }
    write_number(out, value);
    return found;
}

bool has_parameters(titleformat_builtin which, size_t n) {
    switch (which) {
        case titleformat_builtin::if_:
            return n == 2 || n == 3;
        case titleformat_builtin::if2:
        case titleformat_builtin::num:
        case titleformat_builtin::left:
        case titleformat_builtin::right:
        case titleformat_builtin::strcmp:
        case titleformat_builtin::stricmp:
        case titleformat_builtin::greater:
            return n == 2;
        case titleformat_builtin::if3:
            return n >= 2;
        case titleformat_builtin::lower:
        case titleformat_builtin::upper:
        case titleformat_builtin::len:
        case titleformat_builtin::trim:
        case titleformat_builtin::not_:
            return n == 1;
        case titleformat_builtin::pad:
        case titleformat_builtin::pad_right:
            return n == 2 || n == 3;
        case titleformat_builtin::add:
        case titleformat_builtin::sub:
        case titleformat_builtin::mul:
        case titleformat_builtin::div:
        case titleformat_builtin::mod:
        case titleformat_builtin::and_:
        case titleformat_builtin::or_:
            return n >= 1;
        case titleformat_builtin::unknown:
            return false;
    }
    return false;
}

}  // namespace

// The comparison is exact, so key must already be in lower case. An unlisted name gives unknown,
// which has_parameters refuses at the call.
titleformat_builtin titleformat_builtin_named(const std::string& key) {
    for (const auto& known : builtin_names)
        if (key == known.name) return known.builtin;
    return titleformat_builtin::unknown;
}

bool titleformat_call_builtin(titleformat_builtin which, titleformat_parameters& params, pfc::string_base& out,
                              bool& found) {
    if (!has_parameters(which, params.count())) return false;
    switch (which) {
        case titleformat_builtin::if_:
            if (params.found(0)) {
                found = params.write(1, out);
            } else if (params.count() == 3) {
                found = params.write(2, out);
            }
            return true;
        case titleformat_builtin::if2:
            found = params.found(0) ? params.write(0, out) : params.write(1, out);
            return true;
        case titleformat_builtin::if3: {
            const size_t last = params.count() - 1;
            for (size_t i = 0; i < last; ++i)
                if (params.found(i)) return found = params.write(i, out), true;
            found = params.write(last, out);
            return true;
        }
        case titleformat_builtin::lower:
        case titleformat_builtin::upper:
            append_in_case(out, params.text(0),
                           which == titleformat_builtin::lower ? letter_case::lower : letter_case::upper);
            found = params.found(0);
            return true;
        case titleformat_builtin::num:
            found = num(params, out);
            return true;
        case titleformat_builtin::left:
        case titleformat_builtin::right: {
            const std::string_view text = params.text(0);
            const size_t wanted = character_count_parameter(params, 1);
            if (which == titleformat_builtin::left) {
                out.add_string(text.data(), offset_of_character(text, wanted));
            } else {
                const size_t length = character_count(text);
                const size_t start = offset_of_character(text, length > wanted ? length - wanted : 0);
                out.add_string(text.data() + start, text.size() - start);
            }
            found = params.found(0);
            return true;
        }
        case titleformat_builtin::len:
            write_number(out, int64_t(character_count(params.text(0))));
            found = params.found(0);
            return true;
        case titleformat_builtin::pad:
        case titleformat_builtin::pad_right:
            found = pad(params, out, which == titleformat_builtin::pad_right);
            return true;
        case titleformat_builtin::trim: {
            std::string_view text = params.text(0);
            const size_t first = text.find_first_not_of(' ');
            text = first == std::string_view::npos ? std::string_view()
                                                   : text.substr(first, text.find_last_not_of(' ') - first + 1);
            out.add_string(text.data(), text.size());
            found = params.found(0);
            return true;
        }
        case titleformat_builtin::add:
        case titleformat_builtin::sub:
        case titleformat_builtin::mul:
        case titleformat_builtin::div:
        case titleformat_builtin::mod:
            found = arithmetic(which, params, out);
            return true;
        case titleformat_builtin::strcmp:
            found = params.text(0) == params.text(1);
            return true;
        case titleformat_builtin::stricmp: {
            pfc::string8 a, b;
            append_in_case(a, params.text(0), letter_case::lower);
            append_in_case(b, params.text(1), letter_case::lower);
            found = a == b;
            return true;
        }
        case titleformat_builtin::greater:
            found = leading_number(params.text(0)) > leading_number(params.text(1));
            return true;
        case titleformat_builtin::and_:
            found = true;
            for (size_t i = 0; i < params.count() && found; ++i) found = params.found(i);
            return true;
        case titleformat_builtin::or_:
            found = false;
            for (size_t i = 0; i < params.count() && !found; ++i) found = params.found(i);
            return true;
        case titleformat_builtin::not_:
            found = !params.found(0);
            return true;
        case titleformat_builtin::unknown:
            return false;
    }
    return false;
}
