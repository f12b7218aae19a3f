#pragma once
// Tells the host whether the DLL still carries the file name it was built for; checked on the
// library path that the host gave, not on what Windows says.
#include <string_view>

#include "sdk/componentversion.h"

class component_installation_validator_filename : public component_installation_validator {
public:
    explicit component_installation_validator_filename(const char* required_file_name)
        : m_required_file_name(required_file_name) {}
    // Letter case counts; without a library path the answer is false.
    bool is_installed_correctly() override;

private:
    const char* const m_required_file_name;
};

// What follows the last '\', '/', '|' or ':' of a path; the whole path when none occurs.
std::string_view file_name_part(std::string_view path);
