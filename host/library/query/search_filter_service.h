#pragma once
// The host's search filters, built from query text (syntax: search_query.h).
#include "sdk/search_filter.h"

class search_filter_service : public search_filter_manager {
public:
    search_filter::ptr create(const char* query) override;
};
