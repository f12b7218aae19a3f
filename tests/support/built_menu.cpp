/*
 * Asks the registered menu item for its popup and copies the answers of the popup and its commands
 * into plain structs. build_menu creates the popup and passes each child to command_answers. The
 * popup is destroyed on return, so the result keeps values and no nodes.
 */
#include "built_menu.h"

#include <cstdio>

#include "pfc/string.h"
#include "test_host.h"

service_ptr_t<contextmenu_item_v2> registered_contextmenu_item() {
    test_host::start();
    return standard_api_create_extension_t<contextmenu_item_v2>();
}

popup_ptr instantiate_popup(metadb_handle_list_cref tracks) {
    return popup_ptr(registered_contextmenu_item()->instantiate_item(0, tracks, contextmenu_caller_undefined));
}

built_command command_answers(contextmenu_item_node& node) {
    built_command out;
    // Marker values show whether a node wrote its answer: an untouched text or 0xAB in the flags
    // differs from an empty or zero answer.
    pfc::string8 text = "untouched", help = "untouched";
    unsigned flags = 0xAB;
    // Commands are asked with an empty track list, even when build_menu was given tracks.
    out.text_shown = node.get_display_data(text, flags, metadb_handle_list_t(), contextmenu_caller_undefined);
    out.text = text.str();
    out.display_flags = flags;
    out.help_given = node.get_description(help);
    out.help = help.str();
    out.guid = node.get_guid();
    out.mappable = node.is_mappable_shortcut();
    return out;
}

built_menu build_menu(metadb_handle_list_cref tracks) {
    built_menu menu;
    popup_ptr popup = instantiate_popup(tracks);
    pfc::string8 text;
    unsigned flags = 0;
    menu.shown = popup->get_display_data(text, flags, tracks, contextmenu_caller_undefined);
    // A hidden popup leaves the text and the commands empty; its children are not asked.
    if (!menu.shown) return menu;
    menu.popup_text = text.str();
    for (size_t i = 0; i < popup->get_children_count(); ++i)
        menu.commands.push_back(command_answers(*popup->get_child(i)));
    return menu;
}

std::string guid_text(const GUID& g) {
    // The text takes 38 characters and a terminator, so 40 is enough.
    char text[40];
    std::snprintf(text, sizeof(text), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}
