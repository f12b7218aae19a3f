#include "config/service_properties.h"

#include "component/display_name.h"

#include <objbase.h>

#include "pfc/system_function.h"

namespace {

// ole32 brings combase and rpcrt4 with it, and only a new service needs it. In a player that
// has it loaded already, finding it costs one lookup.
HRESULT WINAPI system_guid(GUID* guid) {
    static pfc::system_function<decltype(CoCreateGuid)> create(L"ole32.dll", "CoCreateGuid");
    if (auto* const function = create.get()) return function(guid);
    const DWORD why = GetLastError();
    return why ? HRESULT_FROM_WIN32(why) : E_FAIL;
}

}  // namespace

service_properties make_new_service() { return make_new_service(system_guid); }

service_properties make_new_service(guid_source create_guid) {
    service_properties service;
    if (FAILED(create_guid(&service.guid))) {
        // A service without an identity still works; only its menu command shares the zero GUID.
        print_console_line("Failed to create guid for new service!");
        service.guid = GUID{};
    }
    return service;
}
