#include "file_reading.h"

#include <windows.h>

#include <algorithm>

#include "file_error.h"
#include "file_messages.h"
#include "in_use_retry.h"
#include "pfc/string_convert.h"

namespace {

// Sharing delete too: a file can be removed, or renamed over where the system renames with POSIX
// semantics, only when every handle open on it shares deletion. Elsewhere (older Windows, Wine)
// a rename over an open file waits for its readers to let go: see write_whole_file.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

owned_handle open_shared(const std::wstring& path) {
    owned_handle file;
    retried_while_in_use([&] {
        file.reset(CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        return static_cast<bool>(file);
    });
    return file;
}

[[noreturn]] void fail(const std::wstring& path, DWORD error) { throw file_error(file_problem(path, error)); }

owned_handle opened(const std::wstring& path) {
    owned_handle file = open_shared(path);
    if (!file) fail(path, GetLastError());
    return file;
}

}  // namespace

readable_file::readable_file(std::wstring path, owned_handle file, const file_size_limit& limit)
    : m_path(std::move(path)), m_file(std::move(file)) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file.get(), &size)) fail(m_path, GetLastError());
    m_size = uint64_t(size.QuadPart);
    if (m_size > limit.bytes)
        throw file_error(pfc::utf8_from_utf16(m_path) + ": the file is larger than " + std::string(limit.largest));
}

readable_file::readable_file(const std::wstring& path, const file_size_limit& limit)
    : readable_file(path, opened(path), limit) {}

std::optional<readable_file> readable_file::open_if_present(std::wstring path, const file_size_limit& limit) {
    owned_handle file = open_shared(path);
    if (!file) {
        const DWORD error = GetLastError();
        if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && !is_folder(path)) return std::nullopt;
        fail(path, error);
    }
    return readable_file(std::move(path), std::move(file), limit);
}

size_t readable_file::read_at(uint64_t offset, char* into, size_t count) const {
    size_t filled = 0;
    while (filled < count) {
        const DWORD asked = DWORD(std::min<size_t>(count - filled, 1u << 30));
        OVERLAPPED at{};
        at.Offset = DWORD(offset + filled);
        at.OffsetHigh = DWORD((offset + filled) >> 32);
        DWORD got = 0;
        if (!ReadFile(m_file.get(), into + filled, asked, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            fail(m_path, GetLastError());
        }
        filled += got;
        if (got < asked) break;
    }
    return filled;
}

namespace {

// The file may grow while it is read: what it holds at the end counts, up to the limit. The first
// read asks for a byte more than the file held when it was opened, so that a file which stayed
// as it was ends with that read, and its bytes are neither grown into a larger copy nor read twice.
template <class Bytes>
Bytes whole_text(const readable_file& file, const file_size_limit& limit) {
    Bytes bytes;
    for (uint64_t done = 0;;) {
        if (done > limit.bytes)
            throw file_error(pfc::utf8_from_utf16(file.path()) + ": the file is larger than " +
                             std::string(limit.largest));
        const uint64_t left = file.size() - std::min(done, file.size());
        const size_t asked =
            size_t(std::min<uint64_t>(std::max<uint64_t>(left + 1, 65536), limit.bytes + 1 - done));
        bytes.resize(size_t(done) + asked);
        const size_t got = file.read_at(done, reinterpret_cast<char*>(bytes.data()) + done, asked);
        done += got;
        if (got < asked) {
            bytes.resize(size_t(done));
            return bytes;
        }
    }
}

}  // namespace

template <class Bytes>
std::optional<Bytes> read_file_if_present(const std::wstring& path, const file_size_limit& limit) {
    const std::optional<readable_file> file = readable_file::open_if_present(path, limit);
    if (!file) return std::nullopt;
    return whole_text<Bytes>(*file, limit);
}
template std::optional<std::string> read_file_if_present(const std::wstring&, const file_size_limit&);
template std::optional<std::vector<unsigned char>> read_file_if_present(const std::wstring&, const file_size_limit&);

// Opened as such, so that a file missing from a folder that is missing too says so.
std::string read_whole_file(const std::wstring& path, const file_size_limit& limit) {
    return whole_text<std::string>(readable_file(path, limit), limit);
}
