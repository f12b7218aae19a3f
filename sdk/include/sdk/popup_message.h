/*
 * Message display as a service: the virtual call takes each text with an explicit length, the
 * static helper takes bare pointers.
 */
#pragma once
// Message windows of the host.
#include "sdk/service.h"

class popup_message : public service_base {
    FB2K_SERVICE_ENTRYPOINT(popup_message, {0xa12faca6, 0x7a25, 0x43ce, {0xb8, 0x12, 0x1d, 0x23, 0x93, 0xba, 0xcb, 0x64}})
    enum t_icon { icon_information = 0, icon_error = 1, icon_query = 2 };
    virtual void show_ex(const char* message, size_t message_length, const char* title, size_t title_length,
                         t_icon icon) = 0;

    // Static, so it adds no vtable slot.
    static void g_show(const char* message, const char* title, t_icon icon = icon_information);
};
