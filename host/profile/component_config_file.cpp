/*
 * Moves a component's configuration through memory, with an abort callback that never aborts, so
 * neither direction can be cancelled from here.
 */
#include "component_config_file.h"

void give_config(foobar2000_client& client, const std::vector<unsigned char>& bytes) {
    stream_reader_memblock_ref reader(bytes.data(), bytes.size());
    abort_callback_dummy abort;
    client.set_config(&reader, abort);
}

std::vector<unsigned char> take_config(foobar2000_client& client) {
    stream_writer_buffer_simple writer;
    abort_callback_dummy abort;
    client.get_config(&writer, abort);
    // A member of a local is not moved by itself; without std::move the buffer would be copied.
    return std::move(writer.m_buffer);
}
