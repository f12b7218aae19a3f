#pragma once
#include <optional>
#include <string>
#include <vector>

#include "component_config_file.h"
#include "profile_lock.h"

// The configuration of one component in one profile folder: config.bin and, beside it,
// config.component, the file name of the component whose bytes config.bin holds. Nothing the
// user stored is lost: a change is written only under the profile's lock, and a file that held
// more than the component took in (damage, an older format, data of another kind) is first kept
// beside it, once.
class profile_config {
public:
    // Reads folder's config.bin; an empty one is no configuration. A profile whose
    // configuration belongs to a component of another file name is refused with
    // config_file_error; an empty config.component names none.
    profile_config(const std::wstring& folder, const std::wstring& component_file_name, profile_lock& lock);

    const std::wstring& path() const { return m_path; }
    const std::optional<std::vector<unsigned char>>& stored() const { return m_stored; }
    // What the component would write right after it took in stored().
    void taken_in(std::vector<unsigned char> bytes) { m_after_load = std::move(bytes); }
    // Brings config.bin to what the component would write now. When that is a change since
    // taken_in(), a failure is a config_file_error. Otherwise the file is only put right
    // (written where it is missing, replaced where the component did not take all of it in)
    // where it can be, and a failure is a warning. Answers the warning to print, if any.
    std::optional<std::string> save(const std::vector<unsigned char>& bytes);

private:
    // Whether the file holds more than the component took in.
    bool damaged() const { return m_stored && m_after_load && *m_stored != *m_after_load; }
    // Answers whether it wrote bytes; it does not, when nothing changed, while another host.exe
    // holds the profile or after one has written the file since this one read it.
    bool replace(const std::vector<unsigned char>& bytes, bool changed, std::optional<std::wstring>& kept);
    // Removes the temporaries that a killed host.exe left, where the lock can be had at once.
    void tidy();

    std::wstring m_path;
    std::wstring m_owner_path;
    profile_lock& m_lock;
    std::string m_component;             // UTF-8 file name
    std::optional<std::string> m_owner;  // as config.component names it
    std::optional<std::vector<unsigned char>> m_stored;
    std::optional<std::vector<unsigned char>> m_after_load;
};
