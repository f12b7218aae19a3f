#include "profile_config.h"

#include <windows.h>

#include <cstdio>

#include "file_messages.h"
#include "pfc/string_convert.h"

namespace {

std::string text_of(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool same_file_name(const std::string& a, const std::string& b) {
    const std::wstring wide_a = pfc::utf16_from_utf8(a), wide_b = pfc::utf16_from_utf8(b);
    return CompareStringOrdinal(wide_a.c_str(), int(wide_a.size()), wide_b.c_str(), int(wide_b.size()), TRUE) ==
           CSTR_EQUAL;
}

// path + ".damaged-YYYYMMDD-HHMMSS", with a number behind it when that name is taken already.
std::wstring keep_copy(const std::wstring& path) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L".damaged-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    for (unsigned attempt = 1;; ++attempt) {
        std::wstring kept = path + stamp + (attempt > 1 ? L"-" + std::to_wstring(attempt) : L"");
        if (CopyFileW(path.c_str(), kept.c_str(), TRUE)) return kept;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            throw config_file_error("cannot keep a copy of the configuration: " + file_problem(path, code));
    }
}

}  // namespace

profile_config::profile_config(const std::wstring& folder, const std::wstring& component_file_name)
    : m_path(join_user_path(folder, L"config.bin")),
      m_owner_path(join_user_path(folder, L"config.component")),
      m_component(pfc::utf8_from_utf16(component_file_name)) {
    m_stored = read_config_file(m_path);
    if (const auto owner = read_config_file(m_owner_path)) {
        m_owner = text_of(*owner);
        while (!m_owner->empty() && (m_owner->back() == '\n' || m_owner->back() == '\r')) m_owner->pop_back();
    }
    if (m_stored && m_owner && !same_file_name(*m_owner, m_component)) {
        throw config_file_error("the profile " + pfc::utf8_from_utf16(folder) + " holds the configuration of " +
                                *m_owner + ", not of " + m_component + ": give " + m_component +
                                " a profile of its own (--profile DIR)");
    }
}

std::optional<std::wstring> profile_config::save(const std::vector<unsigned char>& bytes) {
    // Unchanged bytes are not written: a read-only profile serves every command that changes nothing.
    if (m_stored == bytes) return std::nullopt;
    std::optional<std::wstring> kept;
    if (m_stored && m_after_load && *m_stored != *m_after_load) kept = keep_copy(m_path);
    write_config_file(m_path, bytes);
    m_stored = bytes;
    m_after_load.reset();  // the copy is kept once
    if (!m_owner || !same_file_name(*m_owner, m_component)) {
        const std::string line = m_component + "\n";
        write_config_file(m_owner_path, std::vector<unsigned char>(line.begin(), line.end()));
        m_owner = m_component;
    }
    return kept;
}
