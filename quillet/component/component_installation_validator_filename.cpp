/*
 * Compares what follows the last separator of the library path with the required name:
 * "C:\x\quillet.dll" gives "quillet.dll"; an empty path gives an empty name.
 */
#include "component/component_installation_validator_filename.h"

#include "sdk/core_api.h"

std::string_view file_name_part(std::string_view path) {
    const size_t separator = path.find_last_of("\\/|:");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool component_installation_validator_filename::is_installed_correctly() {
    return file_name_part(core_api::get_my_full_path()) == m_required_file_name;
}
