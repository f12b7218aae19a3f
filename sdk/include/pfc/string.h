#pragma once
// Strings of the host layer: UTF-8 everywhere, crossing module boundaries only through
// the abstract pfc::string_base so that each side allocates with its own code.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pfc {

inline constexpr size_t infinite_size = static_cast<size_t>(-1);

// Length of a text up to its first zero byte, but never beyond max.
inline size_t strlen_max(const char* text, size_t max) {
    size_t n = 0;
    while (n < max && text[n] != 0) ++n;
    return n;
}

class string_receiver {
public:
    virtual void add_string(const char* text, size_t len = infinite_size) = 0;
    void add_char(char c) { add_string(&c, 1); }

protected:
    string_receiver() = default;
    ~string_receiver() = default;
};

class string_base : public string_receiver {
public:
    virtual const char* get_ptr() const = 0;
    virtual void set_string(const char* text, size_t len = infinite_size) = 0;
    virtual void truncate(size_t len) = 0;
    virtual size_t get_length() const = 0;

    void reset() { truncate(0); }
    bool is_empty() const { return get_length() == 0; }
    const char* c_str() const { return get_ptr(); }
    std::string_view view() const { return {get_ptr(), get_length()}; }

    string_base& operator=(const char* text) { set_string(text); return *this; }
    string_base& operator+=(const char* text) { add_string(text); return *this; }
    string_base& operator=(const string_base& other) { if (&other != this) set_string(other.get_ptr(), other.get_length()); return *this; }
    string_base& operator+=(const string_base& other) { add_string(other.get_ptr(), other.get_length()); return *this; }
    string_base& operator=(std::string_view text) { set_string(text.data(), text.size()); return *this; }
    string_base& operator+=(std::string_view text) { add_string(text.data(), text.size()); return *this; }

protected:
    string_base() = default;
    string_base(const string_base&) = default;
    ~string_base() = default;
};

// The concrete string. Stored text never holds a zero byte: a value ends at its first one.
class string8 final : public string_base {
public:
    string8() = default;
    string8(const char* text) { set_string(text); }
    string8(const char* text, size_t len) { set_string(text, len); }
    string8(std::string_view text) { set_string(text.data(), text.size()); }
    string8(const string8& other) : string_base(), m_text(other.m_text) {}
    string8(string8&& other) noexcept : string_base(), m_text(std::move(other.m_text)) {}
    string8(const string_base& other) : m_text(other.get_ptr(), other.get_length()) {}
    string8& operator=(const string8& other) { m_text = other.m_text; return *this; }
    string8& operator=(string8&& other) noexcept { m_text = std::move(other.m_text); return *this; }
    string8& operator=(const char* text) { set_string(text); return *this; }
    string8& operator=(std::string_view text) { set_string(text.data(), text.size()); return *this; }
    string8& operator+=(const char* text) { add_string(text); return *this; }
    string8& operator+=(std::string_view text) { add_string(text.data(), text.size()); return *this; }
    string8& operator+=(const string_base& text) { add_string(text.get_ptr(), text.get_length()); return *this; }

    const char* get_ptr() const override { return m_text.c_str(); }
    void add_string(const char* text, size_t len = infinite_size) override { m_text.append(text, strlen_max(text, len)); }
    // text may point into this string: assign copes with that, and a copy on the way would
    // cost an allocation at every call.
    void set_string(const char* text, size_t len = infinite_size) override { m_text.assign(text, strlen_max(text, len)); }
    void truncate(size_t len) override { if (len < m_text.size()) m_text.resize(len); }
    size_t get_length() const override { return m_text.size(); }

    void reserve(size_t n) { m_text.reserve(n); }
    const std::string& str() const { return m_text; }
    operator const char*() const { return m_text.c_str(); }

    friend bool operator==(const string8& a, const string8& b) { return a.m_text == b.m_text; }
    friend bool operator==(const string8& a, std::string_view b) { return a.m_text == b; }

private:
    std::string m_text;
};

// Equality ignoring ASCII letter case, for field and function names.
inline bool stricmp_ascii_equal(const char* a, size_t a_len, const char* b) {
    for (size_t i = 0; i < a_len; ++i) {
        char x = a[i], y = b[i];
        if (y == 0) return false;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return b[a_len] == 0;
}

}  // namespace pfc
