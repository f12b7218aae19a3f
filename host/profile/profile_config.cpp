#include "profile_config.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "file_messages.h"
#include "pfc/string_convert.h"

namespace {

struct find_close {
    void operator()(HANDLE search) const { FindClose(search); }
};
using find_handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, find_close>;

std::string shown(const std::wstring& path) { return pfc::utf8_from_utf16(path); }

// An empty config.bin is what a profile holds when the host that was to write it could not.
std::optional<std::vector<unsigned char>> stored_configuration(const std::wstring& path) {
    auto bytes = read_config_file(path);
    if (bytes && bytes->empty()) return std::nullopt;
    return bytes;
}

std::optional<std::string> owner_named(const std::wstring& path) {
    const auto bytes = read_config_file(path);
    if (!bytes) return std::nullopt;
    std::string name(bytes->begin(), bytes->end());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (name.empty()) return std::nullopt;
    return name;
}

bool same_file_name(const std::string& a, const std::string& b) {
    const std::wstring wide_a = pfc::utf16_from_utf8(a), wide_b = pfc::utf16_from_utf8(b);
    return CompareStringOrdinal(wide_a.c_str(), int(wide_a.size()), wide_b.c_str(), int(wide_b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A copy of path kept by an earlier start that holds bytes already.
std::optional<std::wstring> existing_copy(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    const std::wstring prefix = file_name_of(path) + L".damaged-";
    const std::wstring folder = path.substr(0, path.size() - file_name_of(path).size());
    WIN32_FIND_DATAW found;
    HANDLE first = FindFirstFileW((path + L".damaged-*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) return std::nullopt;
    const find_handle search(first);
    do {
        const std::wstring name = found.cFileName;
        // A .new file is a copy that a host ended while writing.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !name.starts_with(prefix) || name.ends_with(L".new"))
            continue;
        if (((uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow) != bytes.size()) continue;
        const std::wstring copy = folder + name;
        try {
            if (read_config_file(copy) == bytes) return copy;
        } catch (const config_file_error&) {
            // One that cannot be read is no copy to rely on.
        }
    } while (FindNextFileW(search.get(), &found));
    return std::nullopt;
}

// path + ".damaged-YYYYMMDD-HHMMSS", with a number behind it when that name is taken already.
std::wstring new_copy(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L".damaged-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    for (unsigned attempt = 1;; ++attempt) {
        std::wstring kept = path + stamp + (attempt > 1 ? L"-" + std::to_wstring(attempt) : L"");
        if (write_config_file(kept, bytes, existing_file::keep, "cannot keep a copy of the configuration")) return kept;
    }
}

std::string held_more(const std::wstring& path) {
    return shown(path) +
           " held data that the component did not take in (damaged, of an older format or of another kind); ";
}

}  // namespace

profile_config::profile_config(const std::wstring& folder, const std::wstring& component_file_name, profile_lock& lock)
    : m_path(join_user_path(folder, L"config.bin")),
      m_owner_path(join_user_path(folder, L"config.component")),
      m_lock(lock),
      m_component(pfc::utf8_from_utf16(component_file_name)),
      m_owner(owner_named(m_owner_path)),
      m_stored(stored_configuration(m_path)) {
    if (m_stored && m_owner && !same_file_name(*m_owner, m_component)) {
        throw config_file_error("the profile " + shown(folder) + " holds the configuration of " + *m_owner +
                                ", not of " + m_component + ": give " + m_component +
                                " a profile of its own (--profile DIR)");
    }
}

std::optional<std::string> profile_config::save(const std::vector<unsigned char>& bytes) {
    if (m_stored == bytes) return std::nullopt;
    const bool changed = !m_after_load || bytes != *m_after_load;
    const bool was_damaged = damaged();
    std::optional<std::wstring> kept;
    try {
        if (!replace(bytes, changed, kept)) return std::nullopt;
    } catch (const config_file_error& error) {
        if (changed) throw;
        // Nothing that the command did is lost by a file that stays as it was.
        if (m_stored == bytes) return std::string(error.what());  // only config.component failed
        if (was_damaged)
            return held_more(m_path) + "it could not be kept or replaced and stays as it was: " + error.what();
        return "the configuration could not be stored in " + shown(m_path) + ": " + error.what();
    }
    if (kept) return held_more(m_path) + "the file as it was is kept as " + shown(*kept);
    return std::nullopt;
}

bool profile_config::replace(const std::vector<unsigned char>& bytes, bool changed, std::optional<std::wstring>& kept) {
    const bool held_since_read = m_lock.held();
    const profile_lock::outcome lock = m_lock.take();
    // The host.exe that holds the profile puts the file right itself, or writes a change over it.
    if (lock == profile_lock::outcome::in_use && !changed) return false;
    if (lock != profile_lock::outcome::held) throw config_file_error(m_lock.problem());
    if (!held_since_read && stored_configuration(m_path) != m_stored) {
        if (!changed) return false;
        throw config_file_error(
            shown(m_path) + " was changed by another host.exe while this one ran: this command's change is not saved");
    }
    bool made = false;
    if (damaged()) {
        kept = existing_copy(m_path, *m_stored);
        if (!kept) {
            kept = new_copy(m_path, *m_stored);
            made = true;
        }
    }
    try {
        write_config_file(m_path, bytes);
    } catch (const config_file_error&) {
        // The file stays as it was, so a copy of it would be a second one.
        if (made) DeleteFileW(kept->c_str());
        kept.reset();
        throw;
    }
    m_stored = bytes;
    m_after_load = bytes;  // kept once
    if (!m_owner || !same_file_name(*m_owner, m_component)) {
        const std::string line = m_component + "\n";
        write_config_file(m_owner_path, std::vector<unsigned char>(line.begin(), line.end()));
        m_owner = m_component;
    }
    return true;
}
