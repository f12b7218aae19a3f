/*
 * Fixes the vtable through which the host fetches a component's factory list, moves its
 * configuration through streams and passes in its path and service state; slot order is binary
 * interface, so reordering methods breaks components already built.
 */
#pragma once
// What a component's DLL hands the host: the client object behind its one export.
#include <windows.h>

#include <cstdint>

#include "sdk/service.h"
#include "sdk/stream.h"

class foobar2000_client {
public:
    virtual uint32_t get_version() = 0;
    virtual service_factory_base* get_service_list() = 0;
    virtual void get_config(stream_writer* stream, abort_callback& abort) = 0;
    virtual void set_config(stream_reader* stream, abort_callback& abort) = 0;
    virtual void set_library_path(const char* full_path, const char* file_name) = 0;
    virtual void services_init(bool initialised) = 0;
    virtual bool is_debug() = 0;

protected:
    foobar2000_client() = default;
    // Protected and non-virtual: code holding only this pointer cannot delete the client.
    ~foobar2000_client() = default;
};

inline constexpr uint32_t foobar2000_client_version = 77;

extern "C" {
typedef foobar2000_client* (*foobar2000_get_interface_t)(foobar2000_api* api, HINSTANCE instance);
__declspec(dllexport) foobar2000_client* foobar2000_get_interface(foobar2000_api* api, HINSTANCE instance);
}
