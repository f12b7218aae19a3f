#include "library_file.h"

#include <windows.h>

#include "file_messages.h"
#include "pfc/string_convert.h"
#include "track_library.h"

library_file::library_file(const std::string& path) : m_path(path) {
    const auto wide_path = pfc::utf16_from_utf8_strict(path);
    if (!wide_path) throw library_error(path + ": the file name is not valid UTF-8");
    m_file.reset(CreateFileW(wide_path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!m_file) throw library_error(file_problem(*wide_path, GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file.get(), &size) || size.QuadPart > 0x40000000) fail();
}

void library_file::fail() const { throw library_error(m_path + ": the file cannot be read"); }
