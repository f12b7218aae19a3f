#pragma once
// The component's one entry in the track context menu: the popup "Velmarin" with a command per
// service, and the direct execution of a command by its service's GUID (keyboard shortcuts).
#include "sdk/contextmenu.h"

class contextmenu_item_quillet : public contextmenu_item_v2 {
public:
    unsigned get_num_items() override;
    contextmenu_item_node_root* instantiate_item(unsigned index, metadb_handle_list_cref tracks,
                                                 const GUID& caller) override;
    GUID get_item_guid(unsigned index) override;
    void get_item_name(unsigned index, pfc::string_base& out) override;
    void get_item_default_path(unsigned index, pfc::string_base& out) override;
    bool get_item_description(unsigned index, pfc::string_base& out) override;
    t_enabled_state get_enabled_state(unsigned index) override;
    // Runs every service whose GUID is node, in list order; the null GUID runs nothing.
    void item_execute_simple(unsigned index, const GUID& node, metadb_handle_list_cref tracks,
                             const GUID& caller) override;
    double get_sort_priority() override;
    GUID get_parent() override;
};
