// A system library's function found on first call: from the system folder only, and a clear
// nullptr with the reason when it cannot be had.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "pfc/system_function.h"
#include "program_folder.h"

namespace {

TEST(system_function, finds_the_function_that_the_system_library_exports) {
    pfc::system_function<decltype(GetTickCount)> tick_count(L"kernel32.dll", "GetTickCount");
    auto* const found = tick_count.get();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(found),
              reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount")));
    EXPECT_EQ(tick_count.get(), found);  // and the same on the next call
}

TEST(system_function, gives_nullptr_and_the_reason_when_it_cannot_be_had) {
    pfc::system_function<decltype(GetTickCount)> no_function(L"kernel32.dll", "NoSuchFunctionAnywhere");
    SetLastError(0);
    EXPECT_EQ(no_function.get(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    pfc::system_function<decltype(GetTickCount)> no_library(L"no_such_library_anywhere.dll", "GetTickCount");
    SetLastError(0);
    EXPECT_EQ(no_library.get(), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

// A library of the same name beside the program is not the system's: the tests' folder holds
// quillet.dll, which this program does not load and the system folder does not hold.
TEST(system_function, looks_in_the_system_folder_only) {
    const std::wstring beside = host_program_folder();
    ASSERT_NE(GetFileAttributesW((beside + L"quillet.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(GetModuleHandleW(L"quillet.dll"), nullptr);

    pfc::system_function<void*()> planted(L"quillet.dll", "foobar2000_get_interface");
    EXPECT_EQ(planted.get(), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"quillet.dll"), nullptr);
}

// Both ways of loading, the flag and the full path where Windows 7 refuses the flag: the system's
// own library, and nothing for a name that only the program's folder holds.
TEST(system_function, either_way_of_loading_takes_the_system_folder_only) {
    const struct {
        const char* name;
        HMODULE (*load)(const wchar_t*) noexcept;
    } ways[] = {{"the flag, or the full path", pfc::load_system_library},
                {"the full path", pfc::load_from_system_folder}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const HMODULE kernel = way.load(L"kernel32.dll");
        EXPECT_EQ(kernel, GetModuleHandleW(L"kernel32.dll"));
        if (kernel) FreeLibrary(kernel);

        const HMODULE dialogs = way.load(L"comdlg32.dll");
        ASSERT_NE(dialogs, nullptr);
        EXPECT_NE(GetProcAddress(dialogs, "GetOpenFileNameW"), nullptr);
        FreeLibrary(dialogs);

        for (const wchar_t* absent : {L"quillet.dll", L"no_such_library_anywhere.dll"}) {
            SetLastError(0);
            EXPECT_EQ(way.load(absent), nullptr);
            EXPECT_NE(GetLastError(), 0u);
        }
        EXPECT_EQ(GetModuleHandleW(L"quillet.dll"), nullptr);
    }
}

}  // namespace
