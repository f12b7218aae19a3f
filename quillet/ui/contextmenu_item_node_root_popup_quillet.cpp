/*
 * Presents the stored services as a submenu: the number of children is the length of the list, and
 * get_child() makes a leaf that carries only its position. The popup runs nothing itself; the
 * leaves do.
 */
#include "ui/contextmenu_item_node_root_popup_quillet.h"

#include "config/cfg_service_list.h"
#include "ui/contextmenu_item_names.h"

bool contextmenu_item_node_root_popup_quillet::get_display_data(pfc::string_base& out, unsigned&,
                                                                metadb_handle_list_cref, const GUID&) {
    if (cfg_service_properties_list.get_count() == 0) return false;
    out = contextmenu_item_name(m_item_index);
    return true;
}

contextmenu_item_node::t_type contextmenu_item_node_root_popup_quillet::get_type() { return TYPE_POPUP; }

void contextmenu_item_node_root_popup_quillet::execute(metadb_handle_list_cref, const GUID&) {}

unsigned contextmenu_item_node_root_popup_quillet::get_glyph(metadb_handle_list_cref, const GUID&) { return 0; }

size_t contextmenu_item_node_root_popup_quillet::get_children_count() {
    return cfg_service_properties_list.get_count();
}

contextmenu_item_node* contextmenu_item_node_root_popup_quillet::get_child(size_t index) {
    // m_children keeps ownership, so the caller must not delete the node. Holding it by unique_ptr
    // keeps earlier pointers valid when the vector grows; they last as long as this popup.
    m_children.push_back(std::make_unique<contextmenu_item_node_leaf_quillet>(static_cast<uint32_t>(index)));
    return m_children.back().get();
}

bool contextmenu_item_node_root_popup_quillet::get_description(pfc::string_base&) { return false; }

GUID contextmenu_item_node_root_popup_quillet::get_guid() { return pfc::guid_null; }

bool contextmenu_item_node_root_popup_quillet::is_mappable_shortcut() { return false; }
