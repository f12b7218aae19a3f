#pragma once
// The stored configuration of one component in one profile folder: config.bin and, beside it,
// config.component, the file name of the component whose bytes config.bin holds.
#include <optional>
#include <string>
#include <vector>

#include "component_config_file.h"

// The configuration of one component in one profile folder. Nothing the user stored is lost:
// the file is written only when its bytes change, and a file that held more than the component
// took in (damage, an older format, data of another kind) is first kept beside it.
class profile_config {
public:
    // Reads folder's config.bin. A profile whose configuration belongs to a component of
    // another file name is refused with config_file_error.
    profile_config(const std::wstring& folder, const std::wstring& component_file_name);

    const std::wstring& path() const { return m_path; }
    const std::optional<std::vector<unsigned char>>& stored() const { return m_stored; }
    // What the component would write right after it took in stored().
    void taken_in(std::vector<unsigned char> bytes) { m_after_load = std::move(bytes); }
    // Writes bytes unless the file holds them already. Answers the path of the copy kept of
    // the previous file, when one was made.
    std::optional<std::wstring> save(const std::vector<unsigned char>& bytes);

private:
    std::wstring m_path;
    std::wstring m_owner_path;
    std::string m_component;             // UTF-8 file name
    std::optional<std::string> m_owner;  // as config.component names it
    std::optional<std::vector<unsigned char>> m_stored;
    std::optional<std::vector<unsigned char>> m_after_load;
};
