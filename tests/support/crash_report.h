#pragma once
// A fault that no one handles ends a test program with one line on standard error that names
// the test under way and the place (module+offset, and the address that addr2line takes),
// instead of Wine's debugger, which would wait for ever under the null graphics driver.

void report_crashes();
