#include "count_text.h"

namespace {

// Of a longer list, this many words are shown; a list of one more is shown whole, since "and 1
// more" says no less than the word.
constexpr size_t words_shown = 5;

}  // namespace

std::string grouped_digits(uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string counted(uint64_t count, const char* one, const char* more) {
    return grouped_digits(count) + " " + (count == 1 ? one : more);
}

std::string listed_in_short(const std::vector<std::string>& words, size_t first) {
    const size_t count = first < words.size() ? words.size() - first : 0;
    const size_t shown = count <= words_shown + 1 ? count : words_shown;
    std::string out;
    for (size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + words[first + i];
    if (shown < count) out += " and " + grouped_digits(count - shown) + " more";
    return out;
}
