#pragma once
// The service list as a configuration variable of the host: the same object that the rest of
// the component reads and edits is written out and read back by the host.
#include "config/service_list.h"
#include "sdk/cfg_var.h"

class cfg_service_list : public cfg_var, public service_list {
public:
    explicit cfg_service_list(const GUID& guid) : cfg_var(guid) {}

    void get_data_raw(stream_writer* stream, abort_callback& abort) override;
    // On any failure the list is left empty and the failure passes on.
    void set_data_raw(stream_reader* stream, size_t size_hint, abort_callback& abort) override;
};

// Defined with the component's other registrations, which must be constructed in one order.
extern cfg_service_list cfg_service_properties_list;
