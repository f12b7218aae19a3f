#pragma once
// Where the last request for memory that got none was made (refused on purpose, or beyond
// what the guarded heap could map), so that a program that then ends through std::terminate
// or a crash says where to look: the frames' addresses for addr2line -e on the executable.
#include <cstddef>

// Called by the replaced allocator for every request that gets no memory.
void note_failed_request(size_t bytes) noexcept;
// Writes the last failed request's frames to the error output.
void report_failed_request(const char* why) noexcept;
