/*
 * Resolves a command-line value that may name a file. The leading characters decide whether the
 * value is literal, escaped or a file name, and a named file is read whole into memory first. Its
 * bytes must pass the UTF-8 check before the byte order mark and the final line end are cut off,
 * and a failure is a usage_error that begins with the caller's word for the argument.
 */
#include "text_argument.h"

#include <windows.h>

#include <string_view>

#include "command.h"
#include "file_messages.h"
#include "owned_handle.h"
#include "pfc/string_convert.h"

namespace {

// More than any field of a service could sensibly hold, and little enough to read at once.
constexpr LONGLONG largest_text_file = 64LL * 1024 * 1024;

std::string file_text(const std::string& path, const std::string& what) {
    const std::wstring wide_path = pfc::utf16_from_utf8(path);
    const std::string named = what + " @";
    const owned_handle file(CreateFileW(wide_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw usage_error(named + file_problem(wide_path, GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) throw usage_error(named + path + ": the file cannot be read");
    // Tested before the buffer is allocated; the limit also keeps the DWORD cast of the read
    // length below from losing bits.
    if (size.QuadPart > largest_text_file) throw usage_error(named + path + ": the file is larger than 64 MiB");
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    // ReadFile may deliver less than asked, so done advances by what came. Getting nothing before
    // the measured size is reached is an error; otherwise the text would end in NULs. An empty
    // file skips the loop.
    for (size_t done = 0; done < text.size();) {
        DWORD got = 0;
        if (!ReadFile(file.get(), text.data() + done, DWORD(text.size() - done), &got, nullptr) || got == 0)
            throw usage_error(named + path + ": the file cannot be read");
        done += got;
    }
    return text;
}

}  // namespace

std::string text_argument(const std::string& argument, const std::string& what) {
    if (argument.size() < 2 || argument[0] != '@') return argument;
    if (argument[1] == '@') return argument.substr(1);
    std::string text = file_text(argument.substr(1), what);
    if (!pfc::is_utf8(text)) throw usage_error(what + " " + argument + ": the file is not UTF-8 text");
    // Editors begin a file with a byte order mark and end its last line; neither is the text.
    if (std::string_view(text).starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // The pair is tested first because "a\r\n" also ends with '\n', and the other branch would
    // leave "a\r". Just one line end goes: "a\n\n" becomes "a\n".
    if (text.ends_with("\r\n")) {
        text.resize(text.size() - 2);
    } else if (text.ends_with('\n')) {
        text.pop_back();
    }
    return text;
}
