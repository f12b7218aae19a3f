#pragma once
// A fault in words, for the line that host.exe prints when one reaches it: what it was (its
// name, or its code when it has none) and where, as module+offset. Written into a buffer of
// the caller's, since the heap may be what broke.
#include <windows.h>

#include <cstddef>

void describe_fault(const EXCEPTION_RECORD& fault, char* text, size_t size);
