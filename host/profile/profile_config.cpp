#include "profile_config.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "file_error.h"
#include "file_messages.h"
#include "file_reading.h"
#include "file_replacement.h"
#include "pfc/string_convert.h"
#include "profile_folder.h"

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

// Windows names files without regard to letter case.
bool same_name(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

bool starts_with_name(std::wstring_view name, std::wstring_view start) {
    return name.size() >= start.size() && same_name(name.substr(0, start.size()), start);
}

bool same_file_name(const std::string& a, const std::string& b) {
    return same_name(pfc::utf16_from_utf8(a), pfc::utf16_from_utf8(b));
}

// The kept copies' prefix: path + ".damaged-".
std::wstring copy_prefix(const std::wstring& path) { return file_name_of(path) + L".damaged-"; }

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Takes count digits from the front of text.
bool take_digits(std::wstring_view& text, size_t count) {
    if (text.size() < count || !std::all_of(text.begin(), text.begin() + std::ptrdiff_t(count), is_digit)) return false;
    text.remove_prefix(count);
    return true;
}

// Whether name is one that new_copy gives a copy of path: PREFIX + "YYYYMMDD-HHMMSS", and "-N"
// behind it for a second, third, ... copy within one second (N from 2, as written).
bool is_copy_name(const std::wstring& path, std::wstring_view name) {
    const std::wstring prefix = copy_prefix(path);
    if (!starts_with_name(name, prefix)) return false;
    std::wstring_view stamp = name.substr(prefix.size());
    if (!take_digits(stamp, 8) || stamp.empty() || stamp[0] != L'-') return false;
    stamp.remove_prefix(1);
    if (!take_digits(stamp, 6)) return false;
    if (stamp.empty()) return true;
    if (stamp[0] != L'-') return false;
    stamp.remove_prefix(1);
    if (stamp.empty() || stamp[0] == L'0' || stamp == L"1") return false;
    return std::all_of(stamp.begin(), stamp.end(), is_digit);
}

// A temporary that host.exe writes beside config.bin: its own and those of the kept copies.
bool is_temporary_name(const std::wstring& config, std::wstring_view name) {
    const std::wstring_view extension = L".new";
    if (name.size() <= extension.size() || !same_name(name.substr(name.size() - extension.size()), extension))
        return false;
    const std::wstring_view of = name.substr(0, name.size() - extension.size());
    return same_name(of, file_name_of(config)) || is_copy_name(config, of);
}

// The temporaries that a host.exe ended while writing left: config.bin's, config.component's
// and a kept copy's, by the names that host.exe gives them and no other. Only while the
// profile's lock is held is none of them being written.
std::vector<std::wstring> leftovers(const std::wstring& config, const std::wstring& owner) {
    std::vector<std::wstring> found;
    const std::wstring folder = folder_of(config);
    WIN32_FIND_DATAW entry;
    HANDLE first = FindFirstFileW((config + L"*.new").c_str(), &entry);
    if (first != INVALID_HANDLE_VALUE) {
        const find_handle search(first);
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (is_temporary_name(config, entry.cFileName)) found.push_back(folder + entry.cFileName);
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

// A copy of path kept by an earlier start that holds bytes already.
std::optional<std::wstring> existing_copy(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    const std::wstring folder = folder_of(path);
    WIN32_FIND_DATAW found;
    HANDLE first = FindFirstFileW((path + L".damaged-*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) return std::nullopt;
    const find_handle search(first);
    do {
        // A file of another name is the user's, which may change: no copy to rely on.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !is_copy_name(path, found.cFileName)) continue;
        if (((uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow) != bytes.size()) continue;
        const std::wstring copy = folder + found.cFileName;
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
    : m_folder(folder),
      m_path(join_user_path(folder, L"config.bin")),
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
    // A writer's config.bin that went, alone or with its folder, is written again.
    const bool gone = m_lock.held() && GetFileAttributesW(m_path.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (m_stored == bytes && !m_owner_unwritten && !gone) {
        tidy();
        return std::nullopt;
    }
    const bool changed = !m_after_load || bytes != *m_after_load;
    const bool was_damaged = damaged();
    std::optional<std::wstring> kept;
    bool remade = false;
    try {
        if (!replace(bytes, changed, kept, remade)) return std::nullopt;
    } catch (const config_file_error& error) {
        // A config.component that a change of this command still waits for fails it too.
        if (changed || m_saved_change) throw;
        // Nothing that the command did is lost by a file that stays as it was.
        if (m_stored == bytes) return std::string(error.what());  // only config.component failed
        if (was_damaged)
            return held_more(m_path) + "it could not be kept or replaced and stays as it was: " + error.what();
        return "the configuration could not be stored in " + shown(m_path) + ": " + error.what();
    }
    if (kept) return held_more(m_path) + "the file as it was is kept as " + shown(*kept);
    if (remade)
        return "the profile folder " + shown(m_folder) +
               " was removed while this host.exe held it: it is made again, with the configuration of this one";
    return std::nullopt;
}

void profile_config::tidy() {
    if (leftovers(m_path, m_owner_path).empty()) return;
    const profile_lock::repair hold(m_lock);
    if (hold.result() == profile_lock::outcome::held) remove_leftovers(m_path, m_owner_path);
}

profile_config::file_state profile_config::on_disk() const {
    try {
        const std::optional<readable_file> file = readable_file::open_if_present(m_path, largest_configuration);
        if (!file || file->size() == 0) return file_state::absent;
        if (!m_stored || file->size() != m_stored->size()) return file_state::changed;
        // In parts, and a byte past the end, which a file that grew since it was opened gives.
        std::vector<char> part(std::min<size_t>(m_stored->size() + 1, 1 << 20));
        for (uint64_t at = 0;;) {
            const size_t got = file->read_at(at, part.data(), part.size());
            if (at + got > m_stored->size()) return file_state::changed;
            if (got && std::memcmp(part.data(), m_stored->data() + at, got) != 0) return file_state::changed;
            at += got;
            if (got < part.size()) return at == m_stored->size() ? file_state::as_known : file_state::changed;
        }
    } catch (const file_error& error) {
        throw config_file_error(std::string("cannot read the configuration: ") + error.what());
    }
}

bool profile_config::replace(const std::vector<unsigned char>& bytes, bool changed, std::optional<std::wstring>& kept,
                             bool& remade) {
    std::optional<profile_lock::repair> repair;
    profile_lock::outcome lock;
    if (changed || m_lock.held()) {
        // Removed while this host held it: nothing that another host wrote is lost by making it again.
        if (m_lock.held() && !is_folder(m_folder)) {
            make_profile_folder(m_folder);
            remade = true;
        }
        lock = m_lock.confirm();
    } else {
        // A file only put right takes the lock for as long as that takes: a prefs that starts
        // meanwhile waits for it.
        lock = repair.emplace(m_lock).result();
    }
    // The host.exe that holds the profile puts the file right itself, or writes a change over it.
    if (lock == profile_lock::outcome::in_use && !changed) return false;
    if (lock != profile_lock::outcome::held) throw config_file_error(m_lock.problem());
    switch (on_disk()) {
        case file_state::as_known:
            break;
        case file_state::absent:
            m_stored.reset();  // nothing in it to keep a copy of
            break;
        case file_state::changed:
            if (!changed) return false;
            throw config_file_error(
                shown(m_path) + " was changed by another host.exe or program since this one read or wrote it" +
                (m_lock.replaced() ? " (config.lock was deleted or replaced while this one held the profile, which "
                                     "let another host.exe in)"
                                   : "") +
                ": this command's change is not saved, and the file stays as the other wrote it");
    }
    remove_leftovers(m_path, m_owner_path);
    if (m_stored != bytes) {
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
        m_saved_change = m_saved_change || changed;
    }
    // Read again, as config.bin was: it may have gone with its folder.
    m_owner = owner_named(m_owner_path);
    m_owner_unwritten = !m_owner || !same_file_name(*m_owner, m_component);
    if (m_owner_unwritten) {
        const std::string line = m_component + "\n";
        write_config_file(m_owner_path, std::vector<unsigned char>(line.begin(), line.end()));
        m_owner = m_component;
        m_owner_unwritten = false;
    }
    return true;
}
