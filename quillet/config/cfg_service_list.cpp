/*
 * Turns the service list into a byte stream and back: a record count, a format version, then the
 * records with no lengths or markers between them. The reader therefore has to take the fields in
 * exactly the order and widths in which the writer puts them. Integers are little-endian, strings
 * go through the stored-string functions, and reading fills the live list in place.
 */
#include "config/cfg_service_list.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include "config/stored_string.h"

namespace {

// The reader can tell record layouts apart only by this number, so a changed layout needs a new
// one.
constexpr uint32_t written_version = 2;
constexpr uint32_t first_version_with_reload_info = 2;

// Sixteen bytes in all: three little-endian integers of 4, 2 and 2 bytes, then the eight bytes of
// Data4 as they stand.
void write_guid(stream_writer& stream, const GUID& guid, abort_callback& abort) {
    stream.write_lendian_t(static_cast<uint32_t>(guid.Data1), abort);
    stream.write_lendian_t(guid.Data2, abort);
    stream.write_lendian_t(guid.Data3, abort);
    stream.write(guid.Data4, sizeof(guid.Data4), abort);
}

void read_guid(stream_reader& stream, GUID& guid, abort_callback& abort) {
    guid.Data1 = stream.read_lendian_t<uint32_t>(abort);
    guid.Data2 = stream.read_lendian_t<uint16_t>(abort);
    guid.Data3 = stream.read_lendian_t<uint16_t>(abort);
    stream.read_object(guid.Data4, sizeof(guid.Data4), abort);
}

void write_record(stream_writer& stream, const service_properties& record, abort_callback& abort) {
    write_guid(stream, record.guid, abort);
    write_stored_string(stream, record.label, abort);
    write_stored_string(stream, record.path, abort);
    stream.write_lendian_t(record.minimize_window, abort);
    stream.write_lendian_t(record.wait_process, abort);
    stream.write_lendian_t(record.thread_count, abort);
    write_stored_string(stream, record.grouping_pattern, abort);
    write_stored_string(stream, record.filter, abort);
    stream.write_lendian_t(record.reload_info, abort);
}

void read_record(stream_reader& stream, uint32_t version, service_properties& record, abort_callback& abort) {
    read_guid(stream, record.guid, abort);
    read_stored_string(stream, record.label, abort);
    read_stored_string(stream, record.path, abort);
    record.minimize_window = stream.read_lendian_t<uint32_t>(abort);
    record.wait_process = stream.read_lendian_t<uint32_t>(abort);
    record.thread_count = stream.read_lendian_t<uint32_t>(abort);
    read_stored_string(stream, record.grouping_pattern, abort);
    read_stored_string(stream, record.filter, abort);
    // Records from before version 2 end at the filter. Reading four more bytes there would swallow
    // the start of the next record's GUID, so the field is set to 0 instead.
    record.reload_info = version >= first_version_with_reload_info ? stream.read_lendian_t<uint32_t>(abort) : 0;
}

}  // namespace

void cfg_service_list::get_data_raw(stream_writer* stream, abort_callback& abort) {
    const size_t count = get_count();
    stream->write_lendian_t(static_cast<uint32_t>(count), abort);
    stream->write_lendian_t(written_version, abort);
    for (size_t i = 0; i < count; ++i) write_record(*stream, get_item(i), abort);
}

void cfg_service_list::set_data_raw(stream_reader* stream, size_t, abort_callback& abort) {
    try {
        const uint32_t count = stream->read_lendian_t<uint32_t>(abort);
        const uint32_t version = stream->read_lendian_t<uint32_t>(abort);
        try {
            // Records already in the list need no clearing first, because read_record assigns
            // every field of the ones that remain.
            set_size(count);
        } catch (const std::length_error&) {
            // more records than the address space can hold: the count cannot be had in memory
            throw std::bad_alloc();
        }
        for (size_t i = 0; i < count; ++i) read_record(*stream, version, get_item_ref(i), abort);
    } catch (...) {
        // The bad_alloc from the inner handler arrives here too, since that handler sits inside
        // this try.
        remove_all();
        throw;
    }
}
