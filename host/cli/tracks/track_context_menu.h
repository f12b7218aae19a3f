#pragma once
// The track context menu as the host builds it for a selection: every context-menu item of
// every service, instantiated with the selection; an item whose root answers no display data
// is not shown. The nodes live as long as this menu.
#include <memory>
#include <string>
#include <vector>

#include "sdk/contextmenu.h"

class service_registry;

class track_context_menu {
public:
    struct command_entry {
        std::string text;
        std::string help;  // the node's description; empty when it has none
        GUID guid;
        contextmenu_item_node* node;
    };
    struct popup_entry {
        std::string text;
        std::vector<command_entry> commands;  // the popup's command children, in order
    };

    track_context_menu(service_registry& registry, metadb_handle_list_t selection);

    const std::vector<popup_entry>& popups() const { return m_popups; }
    // The commands of every popup in menu order; null past the end.
    const command_entry* command_at(size_t position) const;
    // Whether some item has a command of this GUID, shown or hidden for this selection.
    bool has_command(const GUID& guid) const;
    void execute(const command_entry& command) { command.node->execute(m_selection, contextmenu_caller_undefined); }

private:
    metadb_handle_list_t m_selection;
    std::vector<std::unique_ptr<contextmenu_item_node_root>> m_roots;
    std::vector<popup_entry> m_popups;
    std::vector<GUID> m_command_guids;  // every command node's, shown or not
};
