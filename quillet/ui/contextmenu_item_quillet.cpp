#include "ui/contextmenu_item_quillet.h"

#include "config/cfg_service_list.h"
#include "runner/start_group_run.h"
#include "ui/contextmenu_item_names.h"
#include "ui/contextmenu_item_node_root_popup_quillet.h"

namespace {
// Stays the same in every version: the host binds its menu layout to it.
constexpr GUID guid_contextmenu_item = {0x600483f1, 0x424e, 0x4d94, {0xa1, 0x79, 0x8b, 0x53, 0xa4, 0x84, 0xcb, 0x8d}};
}  // namespace

unsigned contextmenu_item_quillet::get_num_items() { return 1; }

contextmenu_item_node_root* contextmenu_item_quillet::instantiate_item(unsigned index, metadb_handle_list_cref,
                                                                       const GUID&) {
    return new contextmenu_item_node_root_popup_quillet(index);
}

GUID contextmenu_item_quillet::get_item_guid(unsigned) { return guid_contextmenu_item; }

void contextmenu_item_quillet::get_item_name(unsigned index, pfc::string_base& out) {
    out = contextmenu_item_name(index);
}

void contextmenu_item_quillet::get_item_default_path(unsigned, pfc::string_base& out) { out = ""; }

bool contextmenu_item_quillet::get_item_description(unsigned index, pfc::string_base& out) {
    out = contextmenu_item_name(index);
    return true;
}

contextmenu_item::t_enabled_state contextmenu_item_quillet::get_enabled_state(unsigned) { return DEFAULT_ON; }

void contextmenu_item_quillet::item_execute_simple(unsigned, const GUID& node, metadb_handle_list_cref tracks,
                                                   const GUID&) {
    if (pfc::guid_equal(node, pfc::guid_null)) return;  // the popup itself has no command
    const size_t count = cfg_service_properties_list.get_count();
    // A run may show a modal message whose loop lets the page remove services: never look
    // past the list as it is now.
    for (size_t i = 0; i < count && i < cfg_service_properties_list.get_count(); ++i) {
        if (pfc::guid_equal(cfg_service_properties_list.get_item(i).guid, node)) {
            start_group_run(static_cast<uint32_t>(i), tracks);
        }
    }
}

double contextmenu_item_quillet::get_sort_priority() { return 0.0; }

GUID contextmenu_item_quillet::get_parent() { return contextmenu_group_utilities; }
