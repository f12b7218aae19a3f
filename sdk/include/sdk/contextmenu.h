#pragma once
// The track context menu: items that the host asks for a tree of nodes each time it builds
// the menu, and that it can also execute directly by a command's GUID.
#include "sdk/metadb_handle.h"

class contextmenu_item_node {
public:
    enum t_flags { FLAG_CHECKED = 1, FLAG_DISABLED = 2, FLAG_GRAYED = 4, FLAG_RADIOCHECKED = 8 };
    enum t_type { TYPE_POPUP = 0, TYPE_COMMAND = 1, TYPE_SEPARATOR = 2 };

    virtual bool get_display_data(pfc::string_base& out, unsigned& display_flags, metadb_handle_list_cref tracks,
                                  const GUID& caller) = 0;
    virtual t_type get_type() = 0;
    virtual void execute(metadb_handle_list_cref tracks, const GUID& caller) = 0;
    virtual unsigned get_glyph(metadb_handle_list_cref tracks, const GUID& caller) = 0;
    virtual size_t get_children_count() = 0;
    virtual contextmenu_item_node* get_child(size_t index) = 0;
    virtual bool get_description(pfc::string_base& out) = 0;
    virtual GUID get_guid() = 0;
    virtual bool is_mappable_shortcut() = 0;

protected:
    contextmenu_item_node() = default;
    ~contextmenu_item_node() = default;  // leaves are destroyed by the node that made them
};

// A node that the host owns and destroys.
class contextmenu_item_node_root : public contextmenu_item_node {
public:
    virtual ~contextmenu_item_node_root() = default;
};

class contextmenu_item_node_root_popup : public contextmenu_item_node_root {};

class contextmenu_item_node_leaf : public contextmenu_item_node {
protected:
    ~contextmenu_item_node_leaf() = default;
};

class contextmenu_item : public service_base {
    FB2K_SERVICE_ENTRYPOINT(contextmenu_item, {0x16cc1488, 0xe36e, 0x4582, {0xaf, 0xcc, 0xe8, 0x28, 0xfd, 0x00, 0x9a, 0x38}})
    enum t_enabled_state { FORCE_OFF = 0, DEFAULT_OFF = 1, DEFAULT_ON = 2 };

    virtual unsigned get_num_items() = 0;
    virtual contextmenu_item_node_root* instantiate_item(unsigned index, metadb_handle_list_cref tracks,
                                                         const GUID& caller) = 0;
    virtual GUID get_item_guid(unsigned index) = 0;
    virtual void get_item_name(unsigned index, pfc::string_base& out) = 0;
    virtual void get_item_default_path(unsigned index, pfc::string_base& out) = 0;
    virtual bool get_item_description(unsigned index, pfc::string_base& out) = 0;
    virtual t_enabled_state get_enabled_state(unsigned index) = 0;
    virtual void item_execute_simple(unsigned index, const GUID& node, metadb_handle_list_cref tracks,
                                     const GUID& caller) = 0;
};

class contextmenu_item_v2 : public contextmenu_item {
    FB2K_SERVICE_EXTENSION(contextmenu_item_v2, contextmenu_item, {0x4b269672, 0x3557, 0x413c, {0xbe, 0x41, 0x96, 0x92, 0x2d, 0xc8, 0xf7, 0x31}})
    virtual double get_sort_priority() = 0;
    virtual GUID get_parent() = 0;
};

// The context-menu group of the host for utilities.
inline constexpr GUID contextmenu_group_utilities = {
    0xe6e7dc71, 0x114b, 0x4848, {0x92, 0x8c, 0x2a, 0xdc, 0x3f, 0x86, 0xbe, 0xb4}};

// Where the host builds a menu for tracks of its own choosing.
inline constexpr GUID contextmenu_caller_undefined = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

template <class T>
using contextmenu_item_factory_t = service_factory_single_t<T>;
