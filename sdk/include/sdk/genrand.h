#pragma once
// Random numbers of the host.
#include <cstdint>

#include "sdk/service.h"

class genrand_service : public service_base {
    FB2K_SERVICE_ENTRYPOINT(genrand_service, {0xf9a78e37, 0x3d27, 0x4529, {0xb4, 0x46, 0xc6, 0xe7, 0x95, 0x6e, 0xab, 0x6d}})
    virtual void seed(uint32_t value) = 0;
    // A number from 0 to bound - 1.
    virtual uint32_t genrand(uint32_t bound) = 0;
};
