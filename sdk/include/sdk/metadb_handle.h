#pragma once
// A track of the host's library and lists of them.
#include <cstdint>

#include "pfc/list.h"
#include "sdk/titleformat.h"

class playable_location {
public:
    virtual const char* get_path() const = 0;  // empty for a track without a location
    virtual uint32_t get_subsong() const = 0;

protected:
    playable_location() = default;
    ~playable_location() = default;
};

class metadb_handle : public service_base {
    FB2K_SERVICE_ENTRYPOINT(metadb_handle, {0x82f2a714, 0x4876, 0x4fb0, {0x93, 0x91, 0x14, 0x03, 0x35, 0xb1, 0xc0, 0x49}})
    virtual const playable_location& get_location() const = 0;
    // False when the track's info cannot be formatted; out is then unspecified.
    virtual bool format_title(titleformat_hook* hook, pfc::string_base& out, const titleformat_object::ptr& script,
                              titleformat_text_filter* filter) = 0;

    const char* get_path() const { return get_location().get_path(); }
    uint32_t get_subsong_index() const { return get_location().get_subsong(); }
};

using metadb_handle_ptr = service_ptr_t<metadb_handle>;

class metadb_handle_list_t : public pfc::list_t<metadb_handle_ptr> {
public:
    // Keeps the first occurrence of every handle, in order.
    void remove_duplicates();
    // Stable natural order (StrCmpLogicalW on " " + key) of the keys that script gives each
    // track; keys may be computed on several threads, so a hook (may be null) must bear calls
    // from several threads at once. $rand is offered on top of the hook.
    void sort_by_format(const titleformat_object::ptr& script, titleformat_hook* hook);
};

using metadb_handle_list = metadb_handle_list_t;
using metadb_handle_list_cref = const metadb_handle_list_t&;
