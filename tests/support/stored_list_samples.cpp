/*
 * Produces stored values by running records through the service list's own writer, and feeds bytes
 * back either to the list alone or to the whole component. Both directions use the one global
 * list, so making a sample empties it, and a test has to make its samples before it reads the
 * value it wants to check. Reading turns the expected exceptions into an outcome, and the records
 * that arrived are then compared field by field. The neighbour values hold raw bytes, which shows
 * whether entries beside the list came through unchanged.
 */
#include "stored_list_samples.h"

#include <gtest/gtest.h>

#include <new>

#include "memory_streams.h"
#include "guarded_heap.h"
#include "sdk/component_client.h"
#include "sdk/guid.h"
#include "test_host.h"

namespace {

// n varies the GUID, the minimize flag and the thread count: service 1 has minimize 1 and 3
// threads, service 2 has minimize 0 and 4.
service_properties service(uint32_t n, const char* label, const char* path) {
    service_properties r;
    r.guid = {0x10203040u + n, 0x5060, 0x7080, {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, static_cast<BYTE>(n)}};
    r.label = label;
    r.path = path;
    r.minimize_window = n & 1;
    r.wait_process = 1;
    r.thread_count = n + 2;
    r.grouping_pattern = "%album%|%date%";
    r.filter = "genre HAS rock";
    r.reload_info = 1;
    return r;
}

}  // namespace

std::vector<service_properties> three_services() {
    // The second label holds characters of two and three UTF-8 bytes, so its length in bytes
    // differs from its length in characters; the third label is empty.
    return {service(1, "Encode", "\"C:\\Tools\\enc.exe\" %path_group%"),
            service(2, "Zw\xC3\xB6lf \xE2\x82\xAC", "probe.exe --exit 3 %group_index%"), service(3, "", "x")};
}

std::string stored_value_of(const std::vector<service_properties>& records) {
    cfg_service_list& list = cfg_service_properties_list;
    // Whatever the list held is lost, and it is left empty afterwards.
    list.remove_all();
    for (const service_properties& r : records) list.add_item(r);
    memory_writer writer;
    abort_callback_dummy abort;
    list.get_data_raw(&writer, abort);
    list.remove_all();
    return writer.m_bytes;
}

std::string stored_value_v1_of(const std::vector<service_properties>& records) {
    // The header is the count and then the version, 4 bytes each: three records give 03 00 00 00
    // 01 00 00 00.
    std::string value = le32(static_cast<uint32_t>(records.size())) + le32(1);
    for (const service_properties& r : records) {
        // Each record is written alone in the current format. Cutting 8 bytes from the front
        // removes that value's own header, and cutting 4 from the end removes reload_info, which
        // works as long as that field is written last.
        std::string one = stored_value_of({r}).substr(8);
        value += one.substr(0, one.size() - 4);
    }
    return value;
}

read_outcome read_into_list(const std::string& bytes) {
    // Opened before the reader is built, so that the reader's copy of the bytes is allocated
    // within the scope.
    const guarded_heap::scope under_test;
    memory_reader reader(bytes);
    abort_callback_dummy abort;
    try {
        cfg_service_properties_list.set_data_raw(&reader, bytes.size(), abort);
        return read_outcome::read;
    } catch (const exception_io_data&) {
        return read_outcome::data_error;
    } catch (const std::bad_alloc&) {
        return read_outcome::out_of_memory;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected failure: " << other.what();
    } catch (...) {
        ADD_FAILURE() << "unexpected failure of no standard type";
    }
    return read_outcome::data_error;
}

// Order matters, and the counts are compared first so that get_item stays in range. A field added
// to service_properties needs a comparison here too, or a difference in it goes unnoticed.
bool same_records(const std::vector<service_properties>& expected) {
    const cfg_service_list& list = cfg_service_properties_list;
    if (list.get_count() != expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        const service_properties& a = list.get_item(i);
        const service_properties& b = expected[i];
        if (!pfc::guid_equal(a.guid, b.guid) || !(a.label == b.label) || !(a.path == b.path) ||
            a.minimize_window != b.minimize_window || a.wait_process != b.wait_process ||
            a.thread_count != b.thread_count || !(a.grouping_pattern == b.grouping_pattern) ||
            !(a.filter == b.filter) || a.reload_info != b.reload_info)
            return false;
    }
    return true;
}

neighbour_value g_before({0x5e1f0001, 0x2b3c, 0x4d5e, {0x81, 0x92, 0xa3, 0xb4, 0xc5, 0xd6, 0xe7, 0x01}});
neighbour_value g_after({0x5e1f0002, 0x2b3c, 0x4d5e, {0x81, 0x92, 0xa3, 0xb4, 0xc5, 0xd6, 0xe7, 0x02}});

void neighbour_value::get_data_raw(stream_writer* stream, abort_callback& abort) {
    stream->write(value.data(), value.size(), abort);
}

void neighbour_value::set_data_raw(stream_reader* stream, size_t, abort_callback& abort) {
    // Cleared first, so a second read replaces the value instead of extending it.
    value.clear();
    char buffer[256];
    // Ignores the size hint and reads until the stream returns 0: a value of 600 bytes arrives as
    // 256, 256 and 88 from a reader that fills its requests.
    for (size_t n; (n = stream->read(buffer, sizeof(buffer), abort)) > 0;) value.append(buffer, n);
}

const GUID& list_guid() { return static_cast<cfg_var_reader&>(cfg_service_properties_list).m_guid; }

std::string configuration_entry(const GUID& guid, const std::string& value) {
    // The GUID goes in as its 16 bytes in memory, so a value of 10 bytes makes an entry of 30: 16
    // + 4 + 10.
    return std::string(reinterpret_cast<const char*>(&guid), sizeof(guid)) + le32(static_cast<uint32_t>(value.size())) +
           value;
}

void give_configuration(const std::string& bytes) {
    // Comes first because the next line hands on the host API pointer, which needs a running host.
    test_host::start();
    foobar2000_client* client = foobar2000_get_interface(g_foobar2000_api, GetModuleHandleW(nullptr));
    const guarded_heap::scope under_test;
    const std::string guarded_bytes = bytes;  // one byte read past them faults
    stream_reader_memblock_ref reader(guarded_bytes.data(), guarded_bytes.size());
    abort_callback_dummy abort;
    client->set_config(&reader, abort);
}
