/*
 * Builds a two-level menu model from the registry's context-menu items: the constructor
 * instantiates each item for the selection and keeps texts and node pointers, and the lookups then
 * work on those stored lists without asking the items again. The entries point into node trees
 * that the stored roots own.
 */
#include "track_context_menu.h"

#include <utility>

#include "service_registry.h"

namespace {

// False means the node is hidden for this selection, and out then keeps its old value.
bool display_text(contextmenu_item_node& node, metadb_handle_list_cref selection, std::string& out) {
    pfc::string8 text;
    unsigned flags = 0;
    if (!node.get_display_data(text, flags, selection, contextmenu_caller_undefined)) return false;
    out = text.str();
    return true;
}

}  // namespace

track_context_menu::track_context_menu(service_registry& registry, metadb_handle_list_t selection)
    : m_selection(std::move(selection)) {
    for (const auto& item : registry.all_of<contextmenu_item>()) {
        const unsigned count = item->get_num_items();
        for (unsigned index = 0; index < count; ++index) {
            std::unique_ptr<contextmenu_item_node_root> root(
                item->instantiate_item(index, m_selection, contextmenu_caller_undefined));
            if (!root) continue;
            popup_entry popup;
            if (!display_text(*root, m_selection, popup.text)) continue;
            // A root of another type still becomes an entry, with an empty command list.
            if (root->get_type() == contextmenu_item_node::TYPE_POPUP) {
                for (size_t i = 0, children = root->get_children_count(); i < children; ++i) {
                    contextmenu_item_node* child = root->get_child(i);
                    if (!child || child->get_type() != contextmenu_item_node::TYPE_COMMAND) continue;
                    // Recorded before the display check, so has_command also finds a command that
                    // is hidden just below.
                    m_command_guids.push_back(child->get_guid());
                    command_entry command{{}, {}, child->get_guid(), child};
                    if (!display_text(*child, m_selection, command.text)) continue;  // hidden
                    pfc::string8 help;
                    if (child->get_description(help)) command.help = help.str();
                    popup.commands.push_back(std::move(command));
                }
            }
            m_popups.push_back(std::move(popup));
            // Moving the pointer leaves the node tree where it is, so the child pointers in the
            // popup's commands stay valid.
            m_roots.push_back(std::move(root));
        }
    }
}

bool track_context_menu::has_command(const GUID& guid) const {
    for (const GUID& known : m_command_guids)
        if (pfc::guid_equal(known, guid)) return true;
    return false;
}

const track_context_menu::command_entry* track_context_menu::command_at(size_t position) const {
    for (const popup_entry& popup : m_popups) {
        if (position < popup.commands.size()) return &popup.commands[position];
        // With popups of 2 and 3 commands, position 3 becomes 1 here and picks the second popup's
        // second command.
        position -= popup.commands.size();
    }
    return nullptr;
}
