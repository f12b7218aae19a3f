#include "profile_config.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "file_error.h"
#include "file_messages.h"
#include "file_reading.h"
#include "file_replacement.h"
#include "pfc/string_convert.h"

namespace {

// Far more than a list of services takes, and what a 32-bit host holds with all that it does with
// the bytes: the stored copy, the component's list, its own write of it to compare, and the page's
// controls, which take one text of 31 MiB at some 1 GB (docs/host-command-line.md).
constexpr file_size_limit largest_configuration{32ull << 20, "the largest configuration that host.exe reads (32 MiB)"};
// A file name, and the line end behind it.
constexpr file_size_limit largest_owner{64 << 10, "the largest config.component that host.exe reads (64 KiB)"};

struct find_close {
    void operator()(HANDLE search) const { FindClose(search); }
};
using find_handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, find_close>;

std::string shown(const std::wstring& path) { return pfc::utf8_from_utf16(path); }

std::optional<std::vector<unsigned char>> read_config_file(const std::wstring& path,
                                                           const file_size_limit& limit = largest_configuration) {
    try {
        return read_file_if_present<std::vector<unsigned char>>(path, limit);
    } catch (const file_error& error) {
        throw config_file_error(std::string("cannot read the configuration: ") + error.what());
    }
}

// what begins the message of the config_file_error thrown.
bool write_config_file(const std::wstring& path, const std::vector<unsigned char>& bytes,
                       existing_file existing = existing_file::replace,
                       const char* what = "cannot write the configuration") {
    try {
        return write_whole_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                existing);
    } catch (const file_error& error) {
        throw config_file_error(std::string(what) + ": " + error.what());
    }
}

// An empty config.bin is what a profile holds when the host that was to write it could not.
std::optional<std::vector<unsigned char>> stored_configuration(const std::wstring& path) {
    auto bytes = read_config_file(path);
    if (bytes && bytes->empty()) return std::nullopt;
    return bytes;
}

std::optional<std::string> owner_named(const std::wstring& path) {
    const auto bytes = read_config_file(path, largest_owner);
    if (!bytes) return std::nullopt;
    std::string name(bytes->begin(), bytes->end());
    // Notepad on Windows begins a UTF-8 file with a byte order mark, as it ends lines with CR LF.
    if (name.starts_with("\xEF\xBB\xBF")) name.erase(0, 3);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (name.empty()) return std::nullopt;
    return name;
}

// The kept copies' prefix: path + ".damaged-".
std::wstring copy_prefix(const std::wstring& path) { return file_name_of(path) + L".damaged-"; }

// The temporaries that a host.exe ended while writing left: config.bin's, config.component's
// and a kept copy's. Only while the profile's lock is held is none of them being written.
std::vector<std::wstring> leftovers(const std::wstring& config, const std::wstring& owner) {
    std::vector<std::wstring> found;
    const std::wstring folder = config.substr(0, config.size() - file_name_of(config).size());
    WIN32_FIND_DATAW entry;
    HANDLE first = FindFirstFileW((config + L"*.new").c_str(), &entry);
    if (first != INVALID_HANDLE_VALUE) {
        const find_handle search(first);
        do {
            const std::wstring name = entry.cFileName;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (name == file_name_of(temporary_of(config)) ||
                (name.starts_with(copy_prefix(config)) && name.ends_with(L".new")))
                found.push_back(folder + name);
        } while (FindNextFileW(search.get(), &entry));
    }
    const DWORD attributes = GetFileAttributesW(temporary_of(owner).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        found.push_back(temporary_of(owner));
    return found;
}

// With the profile's lock held. One that cannot be removed stays for a later command.
void remove_leftovers(const std::wstring& config, const std::wstring& owner) {
    for (const std::wstring& path : leftovers(config, owner)) DeleteFileW(path.c_str());
}

bool same_file_name(const std::string& a, const std::string& b) {
    const std::wstring wide_a = pfc::utf16_from_utf8(a), wide_b = pfc::utf16_from_utf8(b);
    return CompareStringOrdinal(wide_a.c_str(), int(wide_a.size()), wide_b.c_str(), int(wide_b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A copy of path kept by an earlier start that holds bytes already.
std::optional<std::wstring> existing_copy(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    const std::wstring prefix = copy_prefix(path);
    const std::wstring folder = path.substr(0, path.size() - file_name_of(path).size());
    WIN32_FIND_DATAW found;
    HANDLE first = FindFirstFileW((path + L".damaged-*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) return std::nullopt;
    const find_handle search(first);
    do {
        const std::wstring name = found.cFileName;
        // A .new file is a copy that a host ended while writing (or writes now).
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
    if (m_stored == bytes) {
        tidy();
        return std::nullopt;
    }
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

void profile_config::tidy() {
    if (leftovers(m_path, m_owner_path).empty()) return;
    const profile_lock::repair hold(m_lock);
    if (hold.result() == profile_lock::outcome::held) remove_leftovers(m_path, m_owner_path);
}

bool profile_config::replace(const std::vector<unsigned char>& bytes, bool changed, std::optional<std::wstring>& kept) {
    const bool held_since_read = m_lock.held();
    std::optional<profile_lock::repair> repair;
    if (!held_since_read) {
        // A file only put right takes the lock for as long as that takes: a prefs that starts
        // meanwhile waits for it.
        const profile_lock::outcome lock = changed ? m_lock.take() : repair.emplace(m_lock).result();
        // The host.exe that holds the profile puts the file right itself, or writes a change over it.
        if (lock == profile_lock::outcome::in_use && !changed) return false;
        if (lock != profile_lock::outcome::held) throw config_file_error(m_lock.problem());
        if (stored_configuration(m_path) != m_stored) {
            if (!changed) return false;
            throw config_file_error(shown(m_path) +
                                    " was changed by another host.exe while this one ran: this command's change is "
                                    "not saved");
        }
    }
    remove_leftovers(m_path, m_owner_path);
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
