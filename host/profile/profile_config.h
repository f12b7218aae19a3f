#pragma once
#include <optional>
#include <string>
#include <vector>

#include "component_config_file.h"
#include "profile_lock.h"

// The configuration of one component in one profile folder: config.bin and, beside it,
// config.component, the file name of the component whose bytes config.bin holds. Nothing the
// user stored is lost: a change is written only under the profile's lock and only over the file
// as this host read or wrote it last, and a file that held more than the component took in
// (damage, an older format, data of another kind) is first kept beside it, once.
class profile_config {
public:
    // Reads the config.bin of folder (a normal form); an empty one is no configuration. A
    // profile whose configuration belongs to a component of another file name is refused with
    // config_file_error; an empty config.component names none.
    profile_config(const std::wstring& folder, const std::wstring& component_file_name, profile_lock& lock);

    const std::wstring& path() const { return m_path; }
    const std::optional<std::vector<unsigned char>>& stored() const { return m_stored; }
    // What the component would write right after it took in stored().
    void taken_in(std::vector<unsigned char> bytes) { m_after_load = std::move(bytes); }
    // Brings config.bin to what the component would write now, and config.component to name the
    // component once config.bin holds what it wrote. When that is a change since taken_in() (or
    // finishes one that an earlier call saved), a failure is a config_file_error. Otherwise the
    // file is only put right (written where it is missing, replaced where the component did not
    // take all of it in) where it can be, and a failure is a warning. Answers the warning to
    // print, if any.
    std::optional<std::string> save(const std::vector<unsigned char>& bytes);

private:
    enum class file_state { as_known, absent, changed };

    // Whether the file holds more than the component took in.
    bool damaged() const { return m_stored && m_after_load && *m_stored != *m_after_load; }
    // config.bin as it is now against m_stored, without a second copy of it in memory. An empty
    // or missing file is absent: nothing in it can be lost.
    file_state on_disk() const;
    // Answers whether it wrote; it does not, when another host.exe holds the profile or has
    // written config.bin since this one read it, and the bytes are no change. remade tells that
    // the profile folder had to be made again.
    bool replace(const std::vector<unsigned char>& bytes, bool changed, std::optional<std::wstring>& kept,
                 bool& remade);
    // Removes the temporaries that a killed host.exe left, where the lock can be had at once.
    void tidy();

    std::wstring m_folder;
    std::wstring m_path;
    std::wstring m_owner_path;
    profile_lock& m_lock;
    std::string m_component;             // UTF-8 file name
    std::optional<std::string> m_owner;  // as config.component names it
    std::optional<std::vector<unsigned char>> m_stored;  // as this host read or wrote config.bin last
    std::optional<std::vector<unsigned char>> m_after_load;
    bool m_saved_change = false;     // a change of this command is in config.bin
    bool m_owner_unwritten = false;  // config.bin holds what this host wrote, config.component names another
};
