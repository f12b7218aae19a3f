#pragma once
// The bytes of a library text, read where the reader asks: a load reads its parts on several
// threads at once.
#include <cstdint>
#include <string>
#include <string_view>

class library_bytes {
public:
    virtual ~library_bytes() = default;
    virtual uint64_t size() const = 0;
    // The count bytes from offset on (fewer at the end), in buffer when they have to be read
    // there. Any thread.
    virtual std::string_view read(uint64_t offset, size_t count, std::string& buffer) const = 0;
};

// A text in memory, which read only points into.
class library_text_bytes final : public library_bytes {
public:
    explicit library_text_bytes(std::string_view text) : m_text(text) {}
    uint64_t size() const override { return m_text.size(); }
    std::string_view read(uint64_t offset, size_t count, std::string&) const override {
        return offset < m_text.size() ? m_text.substr(size_t(offset), count) : std::string_view();
    }

private:
    std::string_view m_text;
};
