#pragma once
// The command of one service in the popup, known only by the service's position: every answer
// is read from the list when the host asks. A node whose position has fallen off the end of
// the list (the list shrank while the host held the menu) shows nothing, describes nothing,
// has the null GUID, cannot be bound to a shortcut and does nothing when executed.
#include <cstdint>

#include "runner/live_instances.h"
#include "sdk/contextmenu.h"

class contextmenu_item_node_leaf_quillet final : public contextmenu_item_node_leaf COUNTED_FOR_TESTS(
                                                     contextmenu_item_node_leaf_quillet) {
public:
    explicit contextmenu_item_node_leaf_quillet(uint32_t service_index) : m_service_index(service_index) {}

    bool get_display_data(pfc::string_base& out, unsigned& display_flags, metadb_handle_list_cref tracks,
                          const GUID& caller) override;
    t_type get_type() override;
    void execute(metadb_handle_list_cref tracks, const GUID& caller) override;
    unsigned get_glyph(metadb_handle_list_cref tracks, const GUID& caller) override;
    size_t get_children_count() override;
    contextmenu_item_node* get_child(size_t index) override;
    bool get_description(pfc::string_base& out) override;
    GUID get_guid() override;
    bool is_mappable_shortcut() override;

private:
    bool service_exists() const;

    uint32_t m_service_index;
};
