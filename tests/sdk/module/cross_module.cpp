/*
 * Throws a chosen exception out of this DLL, or catches one that a caller's function throws into
 * it. The define comes before the header, which otherwise declares dllimport.
 */
#define CROSS_MODULE_EXPORTS
#include "module/cross_module.h"

#include <cstdio>

#include "sdk/exceptions.h"

void cross_module_throw(cross_module_failure failure) {
    switch (failure) {
        case cross_module_failure::io_data_truncation:
            throw exception_io_data_truncation();
        case cross_module_failure::service_not_found:
            throw exception_service_not_found();
        case cross_module_failure::aborted:
            throw exception_aborted();
    }
}

bool cross_module_catch_io_data(void (*thrower)(), char* message, size_t message_size) {
    try {
        thrower();
    } catch (const exception_io_data& e) {
        // Copied out because e ends with this handler; a longer text is cut to fit message_size.
        std::snprintf(message, message_size, "%s", e.what());
        return true;
    }
    // Reached only when thrower returns normally; an exception of another type passes on to the
    // caller.
    return false;
}
