/*
 * Passes a text to the enumerated console receivers, and drops it silently while services are not
 * available.
 */
#include "sdk/console.h"

#include <cstring>

#include "sdk/core_api.h"

void console::print(const char* text) {
    if (!core_api::are_services_available()) return;
    const size_t length = std::strlen(text);
    service_enum_t<console_receiver> receivers;
    for (console_receiver::ptr receiver; receivers.next(receiver);) receiver->print(text, length);
}
