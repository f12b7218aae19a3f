#include "config/service_properties.h"

#include <objbase.h>

#include "sdk/console.h"

service_properties make_new_service() { return make_new_service(CoCreateGuid); }

service_properties make_new_service(guid_source create_guid) {
    service_properties service;
    if (FAILED(create_guid(&service.guid))) {
        // A service without an identity still works; only its menu command shares the zero GUID.
        console::print("Velmarin: Failed to create guid for new service!");
        service.guid = GUID{};
    }
    return service;
}
