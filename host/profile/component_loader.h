#pragma once
// Loads a component as the host does: its entry point gives the client object, which must
// speak the host's interface version; the host gives it its library path, registers its
// factories, lets it read its stored configuration and then tells it that services are up.
#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "sdk/component_client.h"

class service_registry;

// A component that cannot be used (missing file, not a component, wrong version); one line in
// plain words, with the path as the user gave it.
class component_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class loaded_component {
public:
    // Called between the registration of the factories and the start of the services.
    using configure_function = std::function<void(foobar2000_client&)>;

    // A component DLL; throws component_error.
    static std::unique_ptr<loaded_component> load_library(service_registry& registry, const std::wstring& dll_path,
                                                          const configure_function& configure);
    // The component linked into this executable, which believes itself to be file_name
    // beside the executable.
    static std::unique_ptr<loaded_component> attach_linked(service_registry& registry,
                                                           foobar2000_get_interface_t entry_point,
                                                           const std::string& file_name,
                                                           const configure_function& configure);

    // Takes the component's factories out of the registry, then unloads the DLL.
    ~loaded_component();
    loaded_component(const loaded_component&) = delete;
    loaded_component& operator=(const loaded_component&) = delete;

    foobar2000_client& client() { return m_client; }
    const std::string& full_path() const { return m_full_path; }

private:
    struct module_release {
        void operator()(HMODULE module) const;
    };
    using module_handle = std::unique_ptr<std::remove_pointer_t<HMODULE>, module_release>;

    loaded_component(service_registry& registry, module_handle module, foobar2000_client& client, std::string full_path)
        : m_registry(registry), m_module(std::move(module)), m_client(client), m_full_path(std::move(full_path)) {}
    static std::unique_ptr<loaded_component> start(service_registry& registry, module_handle module, HINSTANCE instance,
                                                   foobar2000_get_interface_t entry_point, std::string full_path,
                                                   const std::string& shown, const configure_function& configure);

    service_registry& m_registry;
    module_handle m_module;  // empty for a linked component
    foobar2000_client& m_client;
    std::string m_full_path;
};
