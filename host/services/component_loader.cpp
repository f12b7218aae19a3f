/*
 * Brings a component into the host, either from a DLL or from code linked into the program. Both
 * ways end in start(), which checks the interface version, registers the component's factories,
 * lets the caller configure it and then initialises it. The loaded_component that results
 * withdraws the factories when it is destroyed.
 */
#include "component_loader.h"

#include <exception>

#include "pfc/string_convert.h"
#include "service_registry.h"
#include "shared.h"

namespace {

std::string system_message(DWORD code) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // here, hence the cast below and the LocalFree.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    // System texts usually end in a full stop and a line end, which would break up the message
    // they are put into.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return pfc::utf8_from_utf16(message);
}

std::string module_path(HMODULE module) {
    pfc::string8 path;
    uGetModuleFileName(module, path);
    return path.str();
}

std::string file_name_of(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string folder_of(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

std::unique_ptr<loaded_component> loaded_component::load_library(service_registry& registry,
                                                                 const std::wstring& dll_path,
                                                                 const configure_function& configure) {
    const std::string shown = pfc::utf8_from_utf16(dll_path);
    // No message box from the loader for a damaged or missing file: the caller reports it.
    const UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_handle module(LoadLibraryW(dll_path.c_str()));
    // Read before SetErrorMode and the building of the message, since later calls may overwrite
    // the thread's last error.
    const DWORD load_error = GetLastError();
    SetErrorMode(previous_mode);
    if (!module) throw component_error("cannot load component " + shown + ": " + system_message(load_error));
    // Through a generic function type: GetProcAddress answers a pointer of the wrong one.
    auto entry_point = reinterpret_cast<foobar2000_get_interface_t>(
        reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "foobar2000_get_interface")));
    if (!entry_point) throw component_error(shown + " is not a component: it has no foobar2000_get_interface");
    // Taken while module still owns the handle, because the call to start() moves it away.
    HINSTANCE instance = module.get();
    std::string full_path = module_path(module.get());
    return start(registry, std::move(module), instance, entry_point, std::move(full_path), configure);
}

// The component's code is in the running program, so there is no DLL handle to own. Its path is
// made up from the program's folder and file_name.
std::unique_ptr<loaded_component> loaded_component::attach_linked(service_registry& registry,
                                                                  foobar2000_get_interface_t entry_point,
                                                                  const std::string& file_name,
                                                                  const configure_function& configure) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    return start(registry, nullptr, instance, entry_point, folder_of(module_path(instance)) + file_name, configure);
}

std::unique_ptr<loaded_component> loaded_component::start(service_registry& registry, module_handle module,
                                                          HINSTANCE instance, foobar2000_get_interface_t entry_point,
                                                          std::string full_path, const configure_function& configure) {
    foobar2000_client* client = entry_point(&registry, instance);
    if (!client) throw component_error(full_path + " gave no client object");
    const uint32_t version = client->get_version();
    // Checked before any other call on the client, since a different version may lay out the
    // interface differently.
    if (version != foobar2000_client_version)
        throw component_error(full_path + " speaks component interface " + std::to_string(version) +
                              ", the host speaks " + std::to_string(foobar2000_client_version));
    client->set_library_path(full_path.c_str(), file_name_of(full_path).c_str());
    // Owned from here on, so if configure or services_init throws, the destructor takes the
    // factories out of the registry again.
    std::unique_ptr<loaded_component> component(
        new loaded_component(registry, std::move(module), *client, std::move(full_path)));
    registry.add_factories(client->get_service_list());
    // Runs after the factories are registered and before services_init, so the component starts
    // with its configuration in place. An empty function skips the step.
    if (configure) configure(*client);
    client->services_init(true);
    return component;
}

// The body runs before the members are destroyed, so the factories are forgotten while the DLL
// that holds them is still loaded. It removes the factories of all components in this registry,
// not just this one's.
loaded_component::~loaded_component() { m_registry.remove_factories(); }

// The count is above zero while a throw unwinds this thread, so a load refused by start() also
// leaves its DLL mapped.
void loaded_component::module_release::operator()(HMODULE module) const {
    // A failure in flight may be an object of the DLL's own code, which must outlive the
    // unwinding; the process ends soon after, and the DLL with it.
    if (std::uncaught_exceptions() == 0) FreeLibrary(module);
}
