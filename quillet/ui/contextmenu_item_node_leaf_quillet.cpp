/*
 * Answers the host's questions about one service command by looking the service up anew on each
 * call. service_exists() compares the stored position with the present length of the list, and the
 * methods that read a record ask it first. Since only the position is kept, a node whose service
 * has been moved speaks for whichever service stands there now.
 */
#include "ui/contextmenu_item_node_leaf_quillet.h"

#include "config/cfg_service_list.h"
#include "runner/start_group_run.h"

namespace {
// index must be below the list's count; callers check service_exists() first.
const service_properties& service_at(uint32_t index) { return cfg_service_properties_list.get_item(index); }
}  // namespace

bool contextmenu_item_node_leaf_quillet::service_exists() const {
    return m_service_index < cfg_service_properties_list.get_count();
}

bool contextmenu_item_node_leaf_quillet::get_display_data(pfc::string_base& out, unsigned& display_flags,
                                                          metadb_handle_list_cref, const GUID&) {
    display_flags = 0;
    if (!service_exists()) {
        out = "";
        return false;
    }
    out = service_at(m_service_index).label;
    return true;
}

contextmenu_item_node::t_type contextmenu_item_node_leaf_quillet::get_type() { return TYPE_COMMAND; }

void contextmenu_item_node_leaf_quillet::execute(metadb_handle_list_cref tracks, const GUID&) {
    if (service_exists()) start_group_run(m_service_index, tracks);
}

unsigned contextmenu_item_node_leaf_quillet::get_glyph(metadb_handle_list_cref, const GUID&) { return 0; }

size_t contextmenu_item_node_leaf_quillet::get_children_count() { return 0; }

contextmenu_item_node* contextmenu_item_node_leaf_quillet::get_child(size_t) { return nullptr; }

bool contextmenu_item_node_leaf_quillet::get_description(pfc::string_base& out) {
    if (!service_exists()) {
        out = "";
        return false;
    }
    // A service labelled Encode is described as "Runs Encode per group".
    out = "Runs ";
    out += service_at(m_service_index).label;
    out += " per group";
    return true;
}

GUID contextmenu_item_node_leaf_quillet::get_guid() {
    // item_execute_simple() ignores the null GUID, so a stale node cannot start a service through
    // it.
    return service_exists() ? service_at(m_service_index).guid : pfc::guid_null;
}

bool contextmenu_item_node_leaf_quillet::is_mappable_shortcut() { return service_exists(); }
