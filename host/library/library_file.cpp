#include "library_file.h"

#include <windows.h>

#include <algorithm>

#include "file_messages.h"
#include "library_error.h"
#include "pfc/string_convert.h"

library_file::library_file(const std::string& path) : m_path(path) {
    const auto wide_path = pfc::utf16_from_utf8_strict(path);
    if (!wide_path) throw library_error(path + ": the file name is not valid UTF-8");
    m_file.reset(CreateFileW(wide_path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!m_file) throw library_error(file_problem(*wide_path, GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file.get(), &size) || size.QuadPart > 0x40000000) fail();
    m_size = uint64_t(size.QuadPart);
}

// A read at an offset of its own does not depend on the handle's position, so threads that
// share the handle read their parts without a lock.
std::string_view library_file::read(uint64_t offset, size_t count, std::string& buffer) const {
    if (offset >= m_size) return {};
    count = size_t(std::min<uint64_t>(count, m_size - offset));
    buffer.resize(count);
    size_t filled = 0;
    while (filled < count) {
        OVERLAPPED at{};
        at.Offset = DWORD(offset + filled);
        at.OffsetHigh = DWORD((offset + filled) >> 32);
        DWORD got = 0;
        if (!ReadFile(m_file.get(), buffer.data() + filled, DWORD(count - filled), &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            fail();
        }
        if (got == 0) break;  // the file was cut short while it was read
        filled += got;
    }
    return std::string_view(buffer.data(), filled);
}

void library_file::fail() const { throw library_error(m_path + ": the file cannot be read"); }
