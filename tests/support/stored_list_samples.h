#pragma once
// Valid stored values of the service list, made by the list's own writer, and a way to read
// bytes into the list that tells how the read ended.
#include <string>
#include <vector>

#include "config/cfg_service_list.h"

// Three services whose fields are all set to something other than their defaults.
std::vector<service_properties> three_services();

// The stored value of the records, as the list writes it (version 2).
std::string stored_value_of(const std::vector<service_properties>& records);

// The same records in a version-1 value (no reload_info field).
std::string stored_value_v1_of(const std::vector<service_properties>& records);

enum class read_outcome { read, data_error, out_of_memory };

// Reads bytes into cfg_service_properties_list. Any other failure than these is a test failure
// (and reported as data_error so that the caller's checks go on).
read_outcome read_into_list(const std::string& bytes);

bool same_records(const std::vector<service_properties>& expected);

// The stored configuration of the component: per value its GUID, its length and its bytes.
const GUID& list_guid();
std::string configuration_entry(const GUID& guid, const std::string& value);
// Hands the bytes to the component as the host does at start.
void give_configuration(const std::string& bytes);

// Another value of the component's stored configuration, beside the service list: it keeps
// whatever it is given.
class neighbour_value final : public cfg_var {
public:
    explicit neighbour_value(const GUID& guid) : cfg_var(guid) {}
    const GUID& guid() const { return cfg_var_reader::m_guid; }
    std::string value;
    void get_data_raw(stream_writer* stream, abort_callback& abort) override;
    void set_data_raw(stream_reader* stream, size_t size_hint, abort_callback& abort) override;
};
extern neighbour_value g_before, g_after;
