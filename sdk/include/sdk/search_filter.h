#pragma once
// The host's query syntax: "artist HAS abba AND NOT %date% GREATER 1980".
#include "sdk/metadb_handle.h"

class search_filter : public service_base {
    FB2K_SERVICE_ENTRYPOINT(search_filter, {0xeefea40e, 0x9678, 0x4d0e, {0xa2, 0x2b, 0x85, 0x91, 0x93, 0x98, 0xe9, 0xfa}})
    virtual bool test(const metadb_handle_ptr& track) = 0;
    // One flag per position of items: true when that track matches.
    virtual void test_multi(metadb_handle_list_cref items, bool* matches) = 0;
};

class search_filter_manager : public service_base {
    FB2K_SERVICE_ENTRYPOINT(search_filter_manager, {0x8d1cd50b, 0x5970, 0x42f6, {0xbd, 0xe7, 0x6f, 0xa1, 0x78, 0x2b, 0xa6, 0xe7}})
    // Throws exception_search_query for text that is not a valid query.
    virtual search_filter::ptr create(const char* query) = 0;
};
