#pragma once
// Reading a file that other programs may read, write, rename or delete meanwhile, so that a host
// that reads config.bin or a library refuses no other program its access. A read that
// gives fewer bytes than asked for is the end of the file, wherever it comes: a file cut short
// while it is read ends where its bytes end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "owned_handle.h"

// The largest file that a reader takes, and that largest in the reader's words, as the refusal
// of a larger one says it: "the file is larger than " + largest.
struct file_size_limit {
    uint64_t bytes;
    std::string_view largest;  // such as "the largest library that host.exe reads (1 GiB)"
};

class readable_file {
public:
    // Throws file_error: a file that cannot be opened, or one larger than limit.
    readable_file(const std::wstring& path, const file_size_limit& limit);
    // nullopt when there is no such file (a folder of that name is an error).
    static std::optional<readable_file> open_if_present(std::wstring path, const file_size_limit& limit);

    const std::wstring& path() const { return m_path; }
    uint64_t size() const { return m_size; }  // when it was opened
    // Up to count bytes from offset on; fewer where the file ends. Threads may read at once: each
    // read names its own offset. Throws file_error.
    size_t read_at(uint64_t offset, char* into, size_t count) const;

private:
    readable_file(std::wstring path, owned_handle file, const file_size_limit& limit);

    std::wstring m_path;
    owned_handle m_file;
    uint64_t m_size = 0;
};

// The whole file, up to limit, in one block of its size: as a text (std::string) or as bytes
// (std::vector<unsigned char>), so that a caller that keeps bytes needs no second copy. nullopt
// when there is no such file. Throws file_error.
template <class Bytes = std::string>
std::optional<Bytes> read_file_if_present(const std::wstring& path, const file_size_limit& limit);
// The same, where a missing file is an error too.
std::string read_whole_file(const std::wstring& path, const file_size_limit& limit);
