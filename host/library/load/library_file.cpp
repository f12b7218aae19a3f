/*
 * Opens a library file within a size limit and reads ranges of it into the caller's buffer. Both
 * steps turn file_error into library_error, so callers handle one kind of failure.
 */
#include "library_file.h"

#include <algorithm>

#include "file_error.h"
#include "library_error.h"
#include "pfc/string_convert.h"

namespace {

// The load holds the text's parts and the tracks made of them in a 32-bit process.
constexpr file_size_limit largest_library{uint64_t(1) << 30, "the largest library that host.exe reads (1 GiB)"};

readable_file opened(const std::string& path) {
    const auto wide_path = pfc::utf16_from_utf8_strict(path);
    if (!wide_path) throw library_error(path + ": the file name is not valid UTF-8");
    try {
        return readable_file(*wide_path, largest_library);
    } catch (const file_error& error) {
        throw library_error(error.what());
    }
}

}  // namespace

library_file::library_file(const std::string& path) : m_file(opened(path)) {}

std::string_view library_file::read(uint64_t offset, size_t count, std::string& buffer) const {
    if (offset >= size()) return {};
    // Clamped in 64 bits before narrowing: in a file of 10 bytes, 5 bytes from offset 8 become 2.
    buffer.resize(size_t(std::min<uint64_t>(count, size() - offset)));
    try {
        // The view points into buffer and lasts only until buffer changes.
        return std::string_view(buffer.data(), m_file.read_at(offset, buffer.data(), buffer.size()));
    } catch (const file_error& error) {
        throw library_error(error.what());
    }
}
