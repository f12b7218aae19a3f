#pragma once
// Configuration variables: each one stores its value under a GUID of its own inside the
// component's configuration, which the host saves and hands back at the next start.
#include <windows.h>

#include "sdk/stream.h"

class cfg_var_reader {
public:
    explicit cfg_var_reader(const GUID& guid) : m_guid(guid), m_next(g_list) { g_list = this; }
    // size_hint is the byte count of the stored value; readers may ignore it.
    virtual void set_data_raw(stream_reader* stream, size_t size_hint, abort_callback& abort) = 0;

    const GUID m_guid;
    cfg_var_reader* const m_next;
    static cfg_var_reader* g_list;

protected:
    ~cfg_var_reader() = default;
};

class cfg_var_writer {
public:
    explicit cfg_var_writer(const GUID& guid) : m_guid(guid), m_next(g_list) { g_list = this; }
    virtual void get_data_raw(stream_writer* stream, abort_callback& abort) = 0;

    const GUID m_guid;
    cfg_var_writer* const m_next;
    static cfg_var_writer* g_list;

protected:
    ~cfg_var_writer() = default;
};

class cfg_var : public cfg_var_reader, public cfg_var_writer {
public:
    explicit cfg_var(const GUID& guid) : cfg_var_reader(guid), cfg_var_writer(guid) {}

protected:
    ~cfg_var() = default;
};

// The envelope of all variables of this module: per variable its GUID, a 32-bit length and
// the value's bytes. Used by the component's client object.
namespace cfg_var_envelope {
void write_all(stream_writer* stream, abort_callback& abort);
void read_all(stream_reader* stream, abort_callback& abort);
}  // namespace cfg_var_envelope
