#pragma once
// The command line of one group: the service's compiled path pattern, evaluated against the
// group's first track with %path_group% and %group_index% supplied. Every value, a tag or a
// location, stays the text of the argument where the pattern put it (command_line_values.h).
#include <cstdint>

#include "pfc/string.h"
#include "sdk/metadb_handle.h"

// The service's path as expand_command_line evaluates it; false when it does not compile.
bool compile_command_line(titleformat_object::ptr& script, const char* pattern);

// False when the host could not evaluate the pattern (or the group is empty).
bool expand_command_line(const titleformat_object::ptr& script, metadb_handle_list_cref group, uint32_t group_index,
                         pfc::string_base& command_line);
