#pragma once
// What a command of host.exe works with: the running host (main loop and window, every host
// service), the track library, and the loaded component with its stored configuration.
#include <memory>
#include <optional>
#include <string>

#include "component_loader.h"
#include "host_runtime.h"
#include "profile_config.h"

struct host_options {
    std::wstring profile_folder;               // holds config.bin; created when missing
    std::optional<std::wstring> library_file;  // none: a library without tracks
    std::wstring component_dll;
    bool json = false;  // every printed line a JSON object
};

class host_session {
public:
    // Locks the profile when the command may change the configuration (another host.exe
    // holding it is a config_file_error), loads the library, then the component with its
    // stored configuration. Throws library_error, component_error, config_file_error or
    // usage_error for bad input.
    host_session(const host_options& options, bool may_change_configuration);
    ~host_session();
    host_session(const host_session&) = delete;
    host_session& operator=(const host_session&) = delete;

    host_runtime& runtime() { return *m_runtime; }
    service_registry& registry() { return m_runtime->registry(); }
    track_library& library() { return m_runtime->library(); }
    foobar2000_client& client() { return m_component->client(); }
    HWND main_window() { return m_runtime->loop().window(); }
    // Runs the main loop until no job runs and no main-thread callback waits.
    void wait_idle() { m_runtime->wait_idle(); }

    // Writes the component's configuration to config.bin when the command changed it, and puts
    // a file right that does not hold it (what the file held beyond it is kept beside it).
    // Answers a warning for the caller to give: the file could not be put right, or was kept.
    [[nodiscard]] std::optional<std::string> save_config();

private:
    std::unique_ptr<profile_lock> m_lock;  // released last
    std::unique_ptr<host_runtime> m_runtime;
    std::unique_ptr<profile_config> m_config;
    std::unique_ptr<loaded_component> m_component;
};
