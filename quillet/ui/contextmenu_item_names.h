#pragma once
// The names of the context-menu items, by item index. There is one item.
#include "component/display_name.h"


inline const char* contextmenu_item_name(unsigned /*index*/) { return display_name; }
