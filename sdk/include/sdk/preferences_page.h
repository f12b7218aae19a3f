/*
 * Describes a preferences page to the host: a window created under a given parent, GUIDs for the
 * page and its parent, reset and help.
 */
#pragma once
// Pages of the host's preferences dialog.
#include "pfc/string.h"
#include "sdk/service.h"

class preferences_page : public service_base {
    FB2K_SERVICE_ENTRYPOINT(preferences_page, {0x9c2c49fd, 0xf465, 0x44fd, {0xb7, 0xdf, 0xfb, 0x36, 0xb4, 0x80, 0xac, 0xf2}})
    virtual HWND create(HWND parent) = 0;
    virtual const char* get_name() = 0;
    virtual GUID get_guid() = 0;
    virtual GUID get_parent_guid() = 0;
    virtual bool reset_query() = 0;
    virtual void reset() = 0;
    virtual bool get_help_url(pfc::string_base& out) = 0;
};

// Inherits service_entrypoint from preferences_page, so a v2 page is registered and enumerated
// under the base GUID; get_sort_priority is reached by querying the object for this one.
class preferences_page_v2 : public preferences_page {
    FB2K_SERVICE_EXTENSION(preferences_page_v2, preferences_page, {0xc2093543, 0xa44b, 0x4c3e, {0xa1, 0xbf, 0x5a, 0xeb, 0xe2, 0x50, 0xe0, 0xd7}})
    virtual double get_sort_priority() = 0;
};

// The host's branch for tools.
inline constexpr GUID preferences_page_guid_tools = {
    0x627c0767, 0x0793, 0x44f8, {0x80, 0x87, 0xbe, 0x49, 0x34, 0x31, 0x12, 0x82}};
