#pragma once
// The two fields that exist only in a service's command line: %path_group% (the quoted
// display paths of the group's tracks) and %group_index% (the group's 0-based position).
#include <cstdint>

#include "pfc/string.h"
#include "sdk/metadb_handle.h"

class title_format_hook_quillet final : public titleformat_hook {
public:
    // For one evaluation only: the path text is kept between the uses within it.
    title_format_hook_quillet(metadb_handle_list_cref group, uint32_t group_index);

    bool process_field(titleformat_text_out* out, const char* name, size_t name_length, bool& found) override;
    bool process_function(titleformat_text_out* out, const char* name, size_t name_length,
                          titleformat_hook_function_params* params, bool& found) override;

private:
    void build_path_group();

    metadb_handle_list_cref m_group;
    pfc::string8 m_path_group;
    uint32_t m_group_index;
};
