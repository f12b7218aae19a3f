/*
 * Shows a popup message; both texts must be non-null and zero-terminated, as they are measured
 * here.
 */
#include "sdk/popup_message.h"

#include <cstring>

void popup_message::g_show(const char* message, const char* title, t_icon icon) {
    standard_api_create_t<popup_message>()->show_ex(message, std::strlen(message), title, std::strlen(title), icon);
}
