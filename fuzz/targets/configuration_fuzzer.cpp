// Whole stored configurations from any bytes: the component's values in their envelope (per
// value its GUID, its length and its bytes), the service list among values of other kinds and
// GUIDs that nobody reads. However the bytes end, no failure but the envelope's own running out
// (or out of memory) comes out; a list whose value fails is left empty; what was read is
// written, read again over stale values, and comes out the same and is written the same.
#include <new>

#include "allocation_limit.h"
#include "config/cfg_service_list.h"
#include "fuzz_check.h"
#include "stored_records.h"

namespace {

// The component's own list GUID (quillet/component/registration.cpp), so that stored
// configurations of the player are read as the player reads them.
constexpr GUID list_guid = {0x3a0c3c1c, 0x23a7, 0x4bd9, {0x87, 0xe1, 0x7f, 0x2f, 0xb4, 0xf7, 0x03, 0xae}};

// The list, and whether its last read failed; a failed read must leave it empty.
class observed_list final : public cfg_service_list {
public:
    observed_list() : cfg_service_list(list_guid) {}
    void set_data_raw(stream_reader* stream, size_t size_hint, abort_callback& abort) override {
        try {
            cfg_service_list::set_data_raw(stream, size_hint, abort);
        } catch (...) {
            fuzz_check(get_count() == 0, "a list whose value fails to read is empty");
            throw;
        }
    }
};

// Another value of the component: it keeps whatever bytes it is given.
class kept_bytes final : public cfg_var {
public:
    explicit kept_bytes(const GUID& guid) : cfg_var(guid) {}
    void get_data_raw(stream_writer* stream, abort_callback& abort) override {
        stream->write(value.data(), value.size(), abort);
    }
    void set_data_raw(stream_reader* stream, size_t, abort_callback& abort) override {
        value.clear();
        char buffer[256];
        for (size_t n; (n = stream->read(buffer, sizeof buffer, abort)) > 0;) value.append(buffer, n);
    }
    std::string value;
};

observed_list g_list;
kept_bytes g_before({0x0f1e2d3c, 0x4b5a, 0x6978, {0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0}});
kept_bytes g_after({0xa1b2c3d4, 0xe5f6, 0xa7b8, {0xc9, 0xd0, 0xe1, 0xf2, 0xa3, 0xb4, 0xc5, 0xd6}});

void give_stale_values() {
    g_list.remove_all();
    g_list.add_item(stale_record());
    g_before.value = "stale before";
    g_after.value = "stale after";
}

// Reads as the player loads a configuration: a failure of the envelope ends the reading there.
void read_configuration(const void* data, size_t size) {
    abort_callback_dummy abort;
    stream_reader_memblock_ref bytes(data, size);
    try {
        cfg_var_envelope::read_all(&bytes, abort);
    } catch (const exception_io_data&) {
    } catch (const std::bad_alloc&) {
    }
}

std::vector<unsigned char> written_configuration() {
    stream_writer_buffer_simple out;
    abort_callback_dummy abort;
    cfg_var_envelope::write_all(&out, abort);
    return out.m_buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const allocation_limit_scope limited;
    give_stale_values();
    read_configuration(data, size);
    fuzz_check(strings_hold_no_nul(g_list), "no string holds a NUL");
    service_list first;
    for (size_t i = 0; i < g_list.get_count(); ++i) first.add_item(g_list.get_item(i));
    const std::string before = g_before.value, after = g_after.value;

    const std::vector<unsigned char> configuration = written_configuration();
    give_stale_values();
    abort_callback_dummy abort;
    stream_reader_memblock_ref again(configuration.data(), configuration.size());
    cfg_var_envelope::read_all(&again, abort);
    fuzz_check(same_records(g_list, first), "the list reads back as the same records");
    fuzz_check(g_before.value == before && g_after.value == after, "the other values read back the same");
    fuzz_check(written_configuration() == configuration, "and the configuration is written as the same bytes");
    g_list.remove_all();
    return 0;
}
