#pragma once
// One configured service: an external program that runs once per group of tracks.
#include <windows.h>

#include <cstdint>

#include "pfc/string.h"

inline constexpr const char* default_grouping_pattern = "%album artist%|%date%|%album%";

struct service_properties {
    GUID guid = {};
    pfc::string8 label = "New Service";
    pfc::string8 path;  // command-line template, a title-format pattern
    uint32_t minimize_window = 0;
    uint32_t wait_process = 0;
    uint32_t thread_count = 1;  // 0: one worker per usable processor
    pfc::string8 grouping_pattern = default_grouping_pattern;
    pfc::string8 filter;       // query syntax; empty: every track takes part
    uint32_t reload_info = 0;  // only in effect together with wait_process
};

// The record of a service that the user has just created: the defaults with a new GUID.
service_properties make_new_service();
// The same with another GUID source (CoCreateGuid's signature), such as one that fails.
using guid_source = HRESULT(WINAPI*)(GUID*);
service_properties make_new_service(guid_source create_guid);
