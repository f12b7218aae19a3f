#pragma once
// The host's services by entry point GUID: its own and those of loaded components. This is
// the host API object that components receive. Filled on the main thread before any other
// thread exists; afterwards lookups may come from any thread.
#include <map>
#include <vector>

#include "sdk/service.h"

class service_registry final : public foobar2000_api {
public:
    // A service of the host itself; the registry keeps a reference.
    void add(const GUID& entrypoint_guid, const service_ptr_t<service_base>& instance);
    template <class T>
    void add(T* instance) {
        add(T::service_entrypoint::class_guid, as_service_base<T>(instance));
    }
    // Every factory of a component's list, in list order.
    void add_factories(service_factory_base* head);
    // Forgets every component factory (before the component is unloaded).
    void remove_factories();
    void set_main_window(HWND window) { m_main_window = window; }

    // Every service of entry point T, in registration order.
    template <class T>
    std::vector<service_ptr_t<T>> all_of();

    service_class_ref service_enum_find_class(const GUID& entrypoint_guid) override;
    bool service_enum_create(service_ptr_t<service_base>& out, service_class_ref cls, size_t index) override;
    size_t service_enum_get_count(service_class_ref cls) override;
    HWND get_main_window() override { return m_main_window; }
    bool is_main_thread() override;

private:
    struct entry {
        service_ptr_t<service_base> instance;     // a host service
        service_factory_base* factory = nullptr;  // or a component's factory
    };
    std::map<GUID, std::vector<entry>, pfc::guid_less> m_classes;
    HWND m_main_window = nullptr;
    DWORD m_main_thread = GetCurrentThreadId();
};

template <class T>
std::vector<service_ptr_t<T>> service_registry::all_of() {
    static_assert(std::is_same_v<typename T::service_entrypoint, T>, "enumerate services by their entry point");
    std::vector<service_ptr_t<T>> out;
    service_class_ref cls = service_enum_find_class(T::class_guid);
    for (size_t i = 0, count = service_enum_get_count(cls); i < count; ++i) {
        service_ptr_t<service_base> found;
        if (service_enum_create(found, cls, i)) out.emplace_back().attach(static_cast<T*>(found.detach()));
    }
    return out;
}
