#pragma once
// Strings of the stored service list: a 32-bit byte count, then that many bytes of UTF-8.
#include <vector>

#include "pfc/string.h"
#include "sdk/stream.h"

// Reads the count and exactly that many bytes into buffer (which ends up holding them all).
// Counts above 65,536 are not trusted: the buffer grows in doubling steps as bytes arrive, so
// a damaged count fails once the stream runs out instead of allocating it whole.
void read_stored_string_bytes(stream_reader& stream, std::vector<char>& buffer, abort_callback& abort);

// The value ends at the first zero byte read.
void read_stored_string(stream_reader& stream, pfc::string8& out, abort_callback& abort);

// Writes the text up to its first zero byte.
void write_stored_string(stream_writer& stream, const pfc::string_base& text, abort_callback& abort);
