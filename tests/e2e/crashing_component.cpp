// A component that crashes as the host calls its entry point: it writes through a null pointer,
// so that the host's report of a fault that reached it can be seen.
#include <windows.h>

#include <cstdint>

extern "C" __declspec(dllexport) void* foobar2000_get_interface(void*, HINSTANCE) {
    // An address the compiler cannot see is null: a plain null it would drop or turn into a trap.
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
    return nullptr;
}
