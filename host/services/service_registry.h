#pragma once
// The host's services by entry point GUID: its own and those of loaded components. This is
// the host API object that components receive.
#include <map>
#include <vector>

#include "sdk/service.h"

class service_registry final : public foobar2000_api {
public:
    // A service of the host itself; the registry keeps a reference.
    void add(const GUID& entrypoint_guid, const service_ptr_t<service_base>& instance);
    template <class T>
    void add(T* instance) { add(T::service_entrypoint::class_guid, as_service_base<T>(instance)); }
    // Every factory of a component's list, in list order.
    void add_factories(service_factory_base* head);
    void set_main_window(HWND window) { m_main_window = window; }

    service_class_ref service_enum_find_class(const GUID& entrypoint_guid) override;
    bool service_enum_create(service_ptr_t<service_base>& out, service_class_ref cls, size_t index) override;
    size_t service_enum_get_count(service_class_ref cls) override;
    HWND get_main_window() override { return m_main_window; }
    bool is_main_thread() override;

private:
    struct entry {
        service_ptr_t<service_base> instance;  // a host service
        service_factory_base* factory = nullptr;  // or a component's factory
    };
    std::map<GUID, std::vector<entry>, pfc::guid_less> m_classes;
    HWND m_main_window = nullptr;
    DWORD m_main_thread = GetCurrentThreadId();
};
