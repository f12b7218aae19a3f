#pragma once
// The host console. Lines are dropped while the host has not initialised the services.
#include "sdk/service.h"

class console_receiver : public service_base {
    FB2K_SERVICE_ENTRYPOINT(console_receiver, {0x4c2291ea, 0x6561, 0x4f6d, {0xa7, 0x18, 0x0e, 0x85, 0xc9, 0x5b, 0xf2, 0xa6}})
    virtual void print(const char* text, size_t length) = 0;
};

namespace console {
void print(const char* text);
}
