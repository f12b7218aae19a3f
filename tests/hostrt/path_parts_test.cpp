// The file name and folder of a path, as host.exe names the files that the user gave it.
#include "path_parts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "pfc/string_convert.h"
#include "program_folder.h"

namespace {

// The folder keeps its separator, so folder and file name joined give the path again. In
// "C:quillet.dll" the colon is the last separator, which leaves "C:" and "quillet.dll".
TEST(path_parts, split_at_the_last_backslash_slash_or_drive_colon) {
    struct split_case {
        const char* path;
        const char* folder;
        const char* file_name;
    } cases[] = {
        {"C:\\Tools\\quillet.dll", "C:\\Tools\\", "quillet.dll"},
        {"Z:/tmp/profile/quillet.dll", "Z:/tmp/profile/", "quillet.dll"},
        {"C:\\mixed/style\\name", "C:\\mixed/style\\", "name"},
        {"C:quillet.dll", "C:", "quillet.dll"},
        {"quillet.dll", "", "quillet.dll"},
        {"C:\\Tools\\", "C:\\Tools\\", ""},
        {"", "", ""},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folder_of(std::string(c.path)), c.folder);
        EXPECT_EQ(file_name_of(std::string(c.path)), c.file_name);
        // The same case again as UTF-16, since both functions take narrow and wide strings.
        const std::wstring wide = pfc::utf16_from_utf8(c.path);
        EXPECT_EQ(folder_of(wide), pfc::utf16_from_utf8(c.folder));
        EXPECT_EQ(file_name_of(wide), pfc::utf16_from_utf8(c.file_name));
    }
    EXPECT_EQ(file_name_start(std::string_view("http://host:8000"), "\\/"), 7u) << "separators of the caller's own";
}

TEST(path_parts, the_program_folder_holds_the_running_executable) {
    const std::wstring folder = host_program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    wchar_t path[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    // Works without adding a separator because the folder already ends in a backslash.
    EXPECT_EQ(folder + file_name_of(std::wstring(path)), path);
}

}  // namespace
