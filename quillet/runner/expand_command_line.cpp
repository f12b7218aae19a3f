/*
 * Evaluates the compiled pattern on the group's first track, through a hook built from the whole
 * group and its index.
 */
#include "runner/expand_command_line.h"

#include "runner/title_format_hook_quillet.h"

bool expand_command_line(const titleformat_object::ptr& script, metadb_handle_list_cref group, uint32_t group_index,
                         pfc::string_base& command_line) {
    // Cleared first, so an empty group leaves no earlier text.
    command_line.reset();
    if (group.is_empty()) return false;
    const metadb_handle_ptr& first = group[0];
    title_format_hook_quillet hook(group, group_index);
    return first->format_title(&hook, command_line, script, nullptr);
}
