#include "config/service_properties.h"

#include "component/display_name.h"

#include <objbase.h>


service_properties make_new_service() { return make_new_service(CoCreateGuid); }

service_properties make_new_service(guid_source create_guid) {
    service_properties service;
    if (FAILED(create_guid(&service.guid))) {
        // A service without an identity still works; only its menu command shares the zero GUID.
        print_console_line("Failed to create guid for new service!");
        service.guid = GUID{};
    }
    return service;
}
