// The stored service list read from any bytes. A read fails with a data failure or out of memory
// and leaves the list empty, or gives records whose strings hold no NUL; what was read is written,
// read again into a list that holds a stale record, and comes out as the same records, written as
// the same bytes.
#include <new>

#include "allocation_limit.h"
#include "config/cfg_service_list.h"
#include "fuzz_check.h"
#include "stored_records.h"

namespace {

cfg_service_list g_read({0x1dc5a9f0, 0x2b1e, 0x4c7d, {0x9a, 0x31, 0x6e, 0x0b, 0x48, 0xd2, 0x77, 0xc3}});
cfg_service_list g_read_again({0x8e41b7d2, 0x03f9, 0x4a66, {0xb5, 0x0c, 0xd1, 0x2e, 0x9f, 0x63, 0x14, 0xa8}});

std::vector<unsigned char> written(cfg_service_list& list) {
    stream_writer_buffer_simple out;
    abort_callback_dummy abort;
    list.get_data_raw(&out, abort);
    return out.m_buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const allocation_limit_scope limited;
    abort_callback_dummy abort;
    g_read.remove_all();
    g_read.add_item(stale_record());
    g_read.add_item(stale_record());
    try {
        stream_reader_memblock_ref bytes(data, size);
        g_read.set_data_raw(&bytes, size, abort);
    } catch (const exception_io_data&) {
        fuzz_check(g_read.get_count() == 0, "after a data failure the list is empty");
        return 0;
    } catch (const std::bad_alloc&) {
        fuzz_check(g_read.get_count() == 0, "after running out of memory the list is empty");
        return 0;
    }
    fuzz_check(strings_hold_no_nul(g_read), "no string holds a NUL");

    const std::vector<unsigned char> value = written(g_read);
    g_read_again.remove_all();
    g_read_again.add_item(stale_record());
    stream_reader_memblock_ref again(value.data(), value.size());
    g_read_again.set_data_raw(&again, value.size(), abort);
    fuzz_check(same_records(g_read, g_read_again), "what was written reads back as the same records");
    fuzz_check(written(g_read_again) == value, "and is written as the same bytes");
    g_read.remove_all();
    g_read_again.remove_all();
    return 0;
}
