#include "runner/expand_command_line.h"

#include "runner/command_line_values.h"
#include "runner/title_format_hook_quillet.h"

bool compile_command_line(titleformat_object::ptr& script, const char* pattern) {
    return standard_api_create_t<titleformat_compiler>()->compile(script, pattern_with_marks_kept(pattern));
}

bool expand_command_line(const titleformat_object::ptr& script, metadb_handle_list_cref group, uint32_t group_index,
                         pfc::string_base& command_line) {
    command_line.reset();
    if (group.is_empty()) return false;
    const metadb_handle_ptr& first = group[0];
    title_format_hook_quillet hook(group, group_index);
    command_line_value_filter filter;
    if (!first->format_title(&hook, command_line, script, &filter)) return false;
    resolve_marks(command_line);
    return true;
}
