#pragma once
// A library file a block at a time, handed over in whole lines: a million tracks' text never
// stands in memory beside the tracks made of it.
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

#include "owned_handle.h"

class library_file {
public:
    explicit library_file(const std::string& path);  // throws library_error

    // take(text) is called with text that ends at a line end, or with the file's last line.
    template <typename Take>
    void read(Take take) {
        constexpr size_t block = size_t{4} << 20;
        std::string buffer(block, '\0');
        size_t kept = 0;  // the start of a line that the last block cut
        for (;;) {
            if (buffer.size() - kept < block / 2) buffer.resize(buffer.size() * 2);  // a very long line
            DWORD got = 0;
            if (!ReadFile(m_file.get(), buffer.data() + kept, DWORD(buffer.size() - kept), &got, nullptr)) fail();
            if (got == 0) break;
            const std::string_view filled(buffer.data(), kept + got);
            const size_t last_end = filled.rfind('\n');
            if (last_end == std::string_view::npos) {
                kept = filled.size();
                continue;
            }
            take(filled.substr(0, last_end + 1));
            kept = filled.size() - (last_end + 1);
            std::memmove(buffer.data(), buffer.data() + last_end + 1, kept);
        }
        if (kept) take(std::string_view(buffer.data(), kept));
    }

private:
    [[noreturn]] void fail() const;

    const std::string& m_path;
    owned_handle m_file;
};
