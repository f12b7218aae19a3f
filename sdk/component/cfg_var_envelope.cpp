/*
 * Saves the registered configuration variables as a run of records and loads them back. Writing
 * walks the writer list; reading looks up each stored GUID among the registered readers, so the
 * order of the records does not matter. The length in front of a value lets reading reach the next
 * record even when no reader knows the GUID.
 */
#include <cstdint>
#include <map>

#include "sdk/cfg_var.h"
#include "sdk/guid.h"

void cfg_var_envelope::write_all(stream_writer* stream, abort_callback& abort) {
    for (cfg_var_writer* var = cfg_var_writer::g_list; var; var = var->m_next) {
        // The length goes out before the value, so the value is collected here first to learn its
        // size.
        stream_writer_buffer_simple payload;
        var->get_data_raw(&payload, abort);
        stream->write(&var->m_guid, sizeof(GUID), abort);
        stream->write_lendian_t<uint32_t>(static_cast<uint32_t>(payload.m_buffer.size()), abort);
        if (!payload.m_buffer.empty()) stream->write(payload.m_buffer.data(), payload.m_buffer.size(), abort);
    }
}

namespace {

// Up to a whole GUID; fewer bytes only where the stream ends.
size_t read_guid(stream_reader& stream, GUID& guid, abort_callback& abort) {
    auto* bytes = reinterpret_cast<unsigned char*>(&guid);
    size_t got = 0;
    while (got < sizeof(GUID)) {
        const size_t n = stream.read(bytes + got, sizeof(GUID) - got, abort);
        if (n == 0) break;
        got += n;
    }
    return got;
}

}  // namespace

void cfg_var_envelope::read_all(stream_reader* stream, abort_callback& abort) {
    std::map<GUID, cfg_var_reader*, pfc::guid_less> readers;
    // emplace keeps the first entry for a GUID. New variables link in at the head, so of two
    // readers sharing a GUID the later registered one is used.
    for (cfg_var_reader* var = cfg_var_reader::g_list; var; var = var->m_next) readers.emplace(var->m_guid, var);

    for (;;) {
        GUID guid;
        // A clean end of the stream and a GUID cut short both end the loading without an error.
        if (read_guid(*stream, guid, abort) < sizeof(GUID)) return;
        const uint32_t length = stream->read_lendian_t<uint32_t>(abort);
        const auto found = readers.find(guid);
        if (found == readers.end()) {
            stream->skip(length, abort);
            continue;
        }
        stream_reader_limited_ref value(*stream, length);
        try {
            found->second->set_data_raw(&value, length, abort);
        } catch (const exception_io_data&) {
            // one damaged value must not cost the others
        }
        // Moves on to the next record whatever the reader consumed: if it took 4 of 10 bytes, the
        // other 6 are skipped.
        value.skip(value.get_remaining(), abort);
    }
}
