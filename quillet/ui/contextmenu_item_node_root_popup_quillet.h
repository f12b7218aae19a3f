#pragma once
// The popup "Velmarin" of one showing of the menu. The host owns it; it owns the command
// nodes that it hands out.
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/live_instances.h"
#include "sdk/contextmenu.h"
#include "ui/contextmenu_item_node_leaf_quillet.h"

class contextmenu_item_node_root_popup_quillet final : public contextmenu_item_node_root_popup COUNTED_FOR_TESTS(
                                                           contextmenu_item_node_root_popup_quillet) {
public:
    explicit contextmenu_item_node_root_popup_quillet(uint32_t item_index) : m_item_index(item_index) {}

    // Nothing to show while no service is stored.
    bool get_display_data(pfc::string_base& out, unsigned& display_flags, metadb_handle_list_cref tracks,
                          const GUID& caller) override;
    t_type get_type() override;
    void execute(metadb_handle_list_cref tracks, const GUID& caller) override;
    unsigned get_glyph(metadb_handle_list_cref tracks, const GUID& caller) override;
    size_t get_children_count() override;
    // A new command node on every call, for the service at that position.
    contextmenu_item_node* get_child(size_t index) override;
    bool get_description(pfc::string_base& out) override;
    GUID get_guid() override;
    bool is_mappable_shortcut() override;

private:
    uint32_t m_item_index;
    std::vector<std::unique_ptr<contextmenu_item_node_leaf_quillet>> m_children;
};
