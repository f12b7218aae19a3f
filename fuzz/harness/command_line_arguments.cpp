/*
 * Both entry points mark each character as literal or as syntax and pass the line to split, so one
 * set of rules yields both the actual and the expected arguments. For a real command line nothing
 * is marked; for a pattern, the characters of its values are. A marked quote or backslash is plain
 * text to split.
 */
#include "command_line_arguments.h"

#include <utility>

namespace {

struct marked_character {
    char c;
    bool literal;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> split(const std::vector<marked_character>& line) {
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < line.size() && !is_blank(line[i].c)) ++i;  // the program's own name
    std::string argument;
    bool in_argument = false, quoted = false;
    while (i < line.size()) {
        const marked_character& here = line[i];
        if (is_blank(here.c) && !quoted) {
            if (in_argument) arguments.push_back(std::exchange(argument, {}));
            in_argument = false;
            ++i;
            continue;
        }
        // Set before any character is stored, so that a pair of quotes with nothing between them
        // still gives an empty argument.
        in_argument = true;
        if (here.c == '\\' && !here.literal) {
            // Counts the run only up to a marked backslash. Three unmarked ones before an unmarked
            // quote append 3 / 2 = 1 backslash and, being odd, a quote character; two append one
            // backslash and toggle quoted.
            size_t end = i;
            while (end < line.size() && line[end].c == '\\' && !line[end].literal) ++end;
            const size_t backslashes = end - i;
            if (end < line.size() && line[end].c == '"' && !line[end].literal) {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else {
                    quoted = !quoted;
                }
                i = end + 1;
            } else {
                argument.append(backslashes, '\\');
                i = end;
            }
            continue;
        }
        if (here.c == '"' && !here.literal) {
            quoted = !quoted;
        } else {
            argument += here.c;
        }
        ++i;
    }
    if (in_argument) arguments.push_back(argument);
    return arguments;
}

}  // namespace

std::vector<std::string> command_line_arguments(std::string_view command_line) {
    std::vector<marked_character> line;
    for (const char c : command_line) line.push_back({c, false});
    return split(line);
}

std::vector<std::string> expected_arguments(const std::vector<command_line_piece>& pieces) {
    std::vector<marked_character> line;
    for (const command_line_piece& piece : pieces)
        for (const char c : piece.text) line.push_back({c, piece.value && !is_blank(c)});
    return split(line);
}
