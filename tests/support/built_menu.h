#pragma once
// The context menu as the host builds it: the component's item from its factory list, the
// popup it instantiates and every command node of it, answers collected as plain values.
#include <memory>
#include <string>
#include <vector>

#include "sdk/contextmenu.h"

struct built_command {
    std::string text;
    bool text_shown = false;
    unsigned display_flags = 0;
    std::string help;
    bool help_given = false;
    GUID guid = {};
    bool mappable = false;
};

struct built_menu {
    bool shown = false;
    std::string popup_text;
    std::vector<built_command> commands;
};

// The item that the component registered, as the host finds it.
service_ptr_t<contextmenu_item_v2> registered_contextmenu_item();

using popup_ptr = std::unique_ptr<contextmenu_item_node_root>;
popup_ptr instantiate_popup(metadb_handle_list_cref tracks = metadb_handle_list_t());

built_command command_answers(contextmenu_item_node& node);
built_menu build_menu(metadb_handle_list_cref tracks = metadb_handle_list_t());

std::string guid_text(const GUID& guid);
