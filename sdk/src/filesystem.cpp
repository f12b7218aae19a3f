/*
 * Finds the first filesystem service that claims a path, and has it turn the path into display
 * text.
 */
#include "sdk/filesystem.h"

#include "shared.h"

filesystem::ptr filesystem::g_get_interface(const char* path) {
    service_enum_t<filesystem> systems;
    for (filesystem::ptr fs; systems.next(fs);)
        if (fs->is_our_path(path)) return fs;
    return nullptr;
}

void filesystem::g_get_display_path(const char* path, pfc::string_base& out) {
    uCallStackTracker step("filesystem::g_get_display_path");
    // path may be out's own text, which the conversion overwrites
    const pfc::string8 location(path);
    filesystem::ptr fs = g_get_interface(location);
    // With no service, or one that declines, the path itself is shown.
    if (!fs || !fs->get_display_path(location, out)) out = location;
}
