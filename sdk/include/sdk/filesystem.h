#pragma once
// File systems of the host: which one handles a location, and how it shows it to a user.
#include "pfc/string.h"
#include "sdk/service.h"

class filesystem : public service_base {
    FB2K_SERVICE_ENTRYPOINT(filesystem, {0xa6ec1fae, 0xfeba, 0x48ea, {0xa4, 0x59, 0x61, 0x32, 0x33, 0x44, 0xff, 0x0c}})
    virtual bool is_our_path(const char* path) = 0;
    virtual bool get_display_path(const char* path, pfc::string_base& out) = 0;

    // The first registered file system that handles path, or null.
    static filesystem::ptr g_get_interface(const char* path);
    // The display path, or path itself when no file system handles or converts it.
    static void g_get_display_path(const char* path, pfc::string_base& out);
};
