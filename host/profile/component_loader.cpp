#include "component_loader.h"

#include <exception>

#include "file_messages.h"
#include "path_parts.h"
#include "pfc/string_convert.h"
#include "service_registry.h"
#include "shared.h"

namespace {

std::string module_path(HMODULE module) {
    pfc::string8 path;
    uGetModuleFileName(module, path);
    return path.str();
}

}  // namespace

std::unique_ptr<loaded_component> loaded_component::load_library(service_registry& registry,
                                                                 const std::wstring& dll_path,
                                                                 const configure_function& configure) {
    const std::string shown = pfc::utf8_from_utf16(dll_path);
    // No message box from the loader for a damaged or missing file: the caller reports it.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_handle module(LoadLibraryW(dll_path.c_str()));
    const DWORD load_error = GetLastError();
    SetErrorMode(previous_mode);
    if (!module) {
        if (is_folder(dll_path)) throw component_error("the component " + shown + " is a folder");
        if (GetFileAttributesW(dll_path.c_str()) == INVALID_FILE_ATTRIBUTES)
            throw component_error("cannot load the component " + file_problem(dll_path, ERROR_FILE_NOT_FOUND));
        // The file is there: either a library that it needs is missing, or it is no program of
        // this host's kind (another architecture, not a program at all).
        if (load_error == ERROR_MOD_NOT_FOUND)
            throw component_error("cannot load the component " + shown + ": a library that it needs is missing");
        throw component_error(shown + " is not a component that this host can load");
    }
    // Through a generic function type: GetProcAddress answers a pointer of the wrong one.
    auto entry_point = reinterpret_cast<foobar2000_get_interface_t>(
        reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "foobar2000_get_interface")));
    if (!entry_point) throw component_error(shown + " is not a component that this host can load");
    HINSTANCE instance = module.get();
    std::string full_path = module_path(module.get());
    return start(registry, std::move(module), instance, entry_point, std::move(full_path), shown, configure);
}

std::unique_ptr<loaded_component> loaded_component::attach_linked(service_registry& registry,
                                                                  foobar2000_get_interface_t entry_point,
                                                                  const std::string& file_name,
                                                                  const configure_function& configure) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::string full_path = folder_of(module_path(instance)) + file_name;
    const std::string shown = full_path;
    return start(registry, nullptr, instance, entry_point, std::move(full_path), shown, configure);
}

std::unique_ptr<loaded_component> loaded_component::start(service_registry& registry, module_handle module,
                                                          HINSTANCE instance, foobar2000_get_interface_t entry_point,
                                                          std::string full_path, const std::string& shown,
                                                          const configure_function& configure) {
    foobar2000_client* client = entry_point(&registry, instance);
    if (!client) throw component_error(shown + " is not a component that this host can load");
    const uint32_t version = client->get_version();
    if (version != foobar2000_client_version)
        throw component_error(shown + " is a component for another version of the host (its interface " +
                              std::to_string(version) + ", this host's " + std::to_string(foobar2000_client_version) +
                              ")");
    client->set_library_path(full_path.c_str(), file_name_of(full_path).c_str());
    std::unique_ptr<loaded_component> component(
        new loaded_component(registry, std::move(module), *client, std::move(full_path)));
    registry.add_factories(client->get_service_list());
    if (configure) configure(*client);
    client->services_init(true);
    return component;
}

loaded_component::~loaded_component() { m_registry.remove_factories(); }

void loaded_component::module_release::operator()(HMODULE module) const {
    // A failure in flight may be an object of the DLL's own code, which must outlive the
    // unwinding; the process ends soon after, and the DLL with it.
    if (std::uncaught_exceptions() == 0) FreeLibrary(module);
}
