#include "runner/title_format_hook_quillet.h"

#include <string>

#include "runner/command_line_values.h"
#include "sdk/filesystem.h"
#include "shared.h"

namespace {

bool is_field(const char* name, size_t name_length, std::string_view field) {
    // Ignores case, so %PATH_GROUP% matches too.
    return stricmp_utf8_ex(name, name_length, field.data(), field.size()) == 0;
}

}  // namespace

title_format_hook_quillet::title_format_hook_quillet(metadb_handle_list_cref group, uint32_t group_index)
    : m_group(group), m_group_index(group_index) {}

bool title_format_hook_quillet::process_field(titleformat_text_out* out, const char* name, size_t name_length,
                                              bool& found) {
    found = false;
    if (is_field(name, name_length, "path_group")) {
        if (m_group.is_empty()) return true;
        if (m_path_group.is_empty()) build_path_group();
        if (m_path_group.is_empty()) return true;
        found = true;
        // Quoted and escaped here, where the quotes around each location are known.
        out->write(command_line_syntax_input_type, m_path_group.get_ptr(), m_path_group.get_length());
        return true;
    }
    if (is_field(name, name_length, "group_index")) {
        found = true;
        const std::string index = std::to_string(m_group_index);
        out->write(titleformat_inputtypes_generic, index.data(), index.size());
        return true;
    }
    return false;
}

bool title_format_hook_quillet::process_function(titleformat_text_out*, const char*, size_t,
                                                 titleformat_hook_function_params*, bool&) {
    return false;
}

void title_format_hook_quillet::build_path_group() {
    pfc::string8 display_path;
    for (const metadb_handle_ptr& track : m_group) {
        const char* location = track->get_path();
        if (location[0] == 0) continue;
        filesystem::g_get_display_path(location, display_path);
        append_quoted_location(m_path_group, display_path.view());
        m_path_group += " ";
    }
    if (!m_path_group.is_empty()) m_path_group.truncate(m_path_group.get_length() - 1);
}
