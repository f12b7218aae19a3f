/*
 * Answers the host's calls into this component by passing them on. Configuration goes to
 * cfg_var_envelope, paths and the service state go to library_state, and the service list is the
 * head of the static registration chain. The host enters through foobar2000_get_interface, which
 * stores the api pointer and the instance before it returns the client.
 */
#include "sdk/component_client.h"

#include "library_state.h"
#include "sdk/cfg_var.h"

namespace {

class component_client final : public foobar2000_client {
public:
    uint32_t get_version() override { return foobar2000_client_version; }
    service_factory_base* get_service_list() override { return service_factory_base::list_head; }
    void get_config(stream_writer* stream, abort_callback& abort) override {
        cfg_var_envelope::write_all(stream, abort);
    }
    void set_config(stream_reader* stream, abort_callback& abort) override {
        cfg_var_envelope::read_all(stream, abort);
    }
    void set_library_path(const char* full_path, const char* file_name) override {
        library_state::set_library_path(full_path, file_name);
    }
    void services_init(bool initialised) override { library_state::set_services_initialised(initialised); }
    bool is_debug() override { return false; }
};

// Static, so the pointer handed to the host stays valid while the module is loaded.
component_client g_client;

}  // namespace

extern "C" foobar2000_client* foobar2000_get_interface(foobar2000_api* api, HINSTANCE instance) {
    g_foobar2000_api = api;
    library_state::set_instance(instance);
    return &g_client;
}
