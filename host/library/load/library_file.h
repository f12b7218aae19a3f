#pragma once
// A library file, read a part at a time where the load asks: a million tracks' text never stands
// in memory beside the tracks made of it. An editor may save the file meanwhile.
#include <string>

#include "file_reading.h"
#include "library_bytes.h"

class library_file final : public library_bytes {
public:
    explicit library_file(const std::string& path);  // throws library_error

    uint64_t size() const override { return m_file.size(); }
    std::string_view read(uint64_t offset, size_t count, std::string& buffer) const override;  // throws library_error

private:
    readable_file m_file;
};
