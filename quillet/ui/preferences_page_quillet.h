#pragma once
// The "Velmarin" page of the host's preferences: creates, edits, orders and removes services,
// writing every change into the service list at once.
#include "sdk/preferences_page.h"

class preferences_page_quillet : public preferences_page_v2 {
public:
    HWND create(HWND parent) override;
    const char* get_name() override;
    GUID get_guid() override;
    GUID get_parent_guid() override;
    bool reset_query() override;
    void reset() override;
    bool get_help_url(pfc::string_base& out) override;
    double get_sort_priority() override;
};
