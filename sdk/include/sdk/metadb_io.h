#pragma once
// Reading tracks' info from their files.
#include <cstdint>

#include "sdk/metadb_handle.h"

class metadb_io_callback_notify : public service_base {
    FB2K_SERVICE_ENTRYPOINT(metadb_io_callback_notify, {0x53bc8720, 0x6166, 0x4d6d, {0xae, 0xa4, 0x22, 0x3e, 0x7a, 0xba, 0xf2, 0xc1}})
    virtual void on_completion(unsigned code) = 0;
};

class metadb_io : public service_base {
    FB2K_SERVICE_ENTRYPOINT(metadb_io, {0x93e8baf4, 0xbe6a, 0x44ce, {0x91, 0x3b, 0x99, 0x4e, 0xc7, 0x5d, 0xad, 0x80}})
    enum t_load_info_type { load_info_default = 0, load_info_force = 1, load_info_check_if_changed = 2 };
    virtual bool is_busy() = 0;
};

class metadb_io_v2 : public metadb_io {
    FB2K_SERVICE_EXTENSION(metadb_io_v2, metadb_io, {0x5a95adce, 0x47f7, 0x4b0e, {0x88, 0x95, 0x89, 0xde, 0x7e, 0x18, 0xe4, 0x12}})
    enum { op_flag_no_errors = 1, op_flag_background = 2, op_flag_delay_ui = 4 };
    // Returns at once; the host reads the info on its own and then calls notify, if given.
    virtual void load_info_async(metadb_handle_list_cref items, t_load_info_type type, HWND parent, uint32_t op_flags,
                                 const metadb_io_callback_notify::ptr& notify) = 0;
};
