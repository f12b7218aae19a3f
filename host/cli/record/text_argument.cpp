#include "text_argument.h"

#include <string_view>

#include "command.h"
#include "edit_typing_limit.h"
#include "file_error.h"
#include "file_reading.h"
#include "pfc/string_convert.h"

namespace {

std::string file_text(const std::string& path, const std::string& named, const file_size_limit& limit) {
    try {
        return read_whole_file(pfc::utf16_from_utf8(path), limit);
    } catch (const file_error& error) {
        throw usage_error(named + error.what());
    }
}

}  // namespace

std::string text_argument(const std::string& argument, const std::string& what) {
    if (argument.size() < 2 || argument[0] != '@') return argument;
    if (argument[1] == '@') return argument.substr(1);
    const std::string path = argument.substr(1), named = what + " @";
    // A field takes no more than its user can type; under Wine a line of tens of millions of
    // characters is more than its drawing survives.
    const size_t longest = edit_typing_limit();
    const std::string largest = "what a field of the page holds (" + std::to_string(longest) + " characters)";
    // A UTF-8 byte is at most one UTF-16 unit; a byte order mark and a line end come on top.
    std::string text = file_text(path, named, {uint64_t(longest) * 3 + 5, largest});
    if (!pfc::is_utf8(text)) throw usage_error(named + path + ": the file is not UTF-8 text");
    // No text of the page can hold one: it would end the text there.
    if (text.find('\0') != std::string::npos)
        throw usage_error(named + path + ": the file is not UTF-8 text: it holds a NUL byte");
    // Editors begin a file with a byte order mark and end its last line; neither is the text.
    if (std::string_view(text).starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (text.ends_with("\r\n")) {
        text.resize(text.size() - 2);
    } else if (text.ends_with('\n')) {
        text.pop_back();
    }
    if (pfc::utf16_from_utf8(text).size() > longest)
        throw usage_error(named + path + ": the file is larger than " + largest);
    return text;
}
