/*
 * Turns an exception record into one line of text. The fault's address is first rendered as a
 * place in a local buffer, then the code is looked up in a table of names, and these two choose
 * among three layouts: a memory access with its target address, a named fault with its code, or
 * the code alone. The work uses stack arrays, string literals and the caller's buffer, and
 * snprintf cuts a text that is too long and still terminates it.
 */
#include "fault_description.h"

#include <cstdio>

namespace {

// Returns string literals, so nothing has to be freed. Null means that the code has no name here,
// and describe_fault then prints the number alone.
const char* fault_name(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "access violation";
        case EXCEPTION_IN_PAGE_ERROR:
            return "in-page error";
        case EXCEPTION_STACK_OVERFLOW:
            return "stack overflow";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION:
            return "privileged instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW:
            return "integer overflow";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
            return "floating-point division by zero";
        case EXCEPTION_FLT_INVALID_OPERATION:
            return "invalid floating-point operation";
        case EXCEPTION_FLT_OVERFLOW:
            return "floating-point overflow";
        case EXCEPTION_FLT_UNDERFLOW:
            return "floating-point underflow";
        case EXCEPTION_FLT_STACK_CHECK:
            return "floating-point stack check";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
            return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return "misaligned data";
        case EXCEPTION_BREAKPOINT:
            return "breakpoint";
        case EXCEPTION_SINGLE_STEP:
            return "single step";
        case EXCEPTION_NONCONTINUABLE_EXCEPTION:
            return "continued a fault that cannot be continued";
        case EXCEPTION_INVALID_DISPOSITION:
            return "invalid exception disposition";
        case EXCEPTION_GUARD_PAGE:
            return "guard page touched";
        case EXCEPTION_INVALID_HANDLE:
            return "invalid handle";
        case STATUS_HEAP_CORRUPTION:
            return "heap corruption";
        case STATUS_STACK_BUFFER_OVERRUN:
            return "stack buffer overrun";
        case 0xE06D7363:
            return "Visual C++ exception";
        default:
            return nullptr;
    }
}

// "MODULE+0xOFFSET", or the bare address when no module holds it.
void describe_place(const void* address, char* text, size_t size) {
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = {};
    // The first flag makes the call take the pointer as an address inside a module, not as a name,
    // hence the cast. The second leaves the module's reference count alone, so no FreeLibrary is
    // due.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<const wchar_t*>(address), &module) &&
        GetModuleFileNameW(module, path, MAX_PATH) != 0) {
        // Ends just past the last separator, or stays at the start when there is none:
        // C:\host\a.dll gives a.dll.
        const wchar_t* name = path;
        for (const wchar_t* c = path; *c; ++c)
            if (*c == L'\\' || *c == L'/') name = c + 1;
        // A module handle is its load address, so a fault at 0x10001234 in a module loaded at
        // 0x10000000 gives +0x1234, which holds wherever the module is loaded.
        const auto offset = reinterpret_cast<const char*>(address) - reinterpret_cast<const char*>(module);
        std::snprintf(text, size, "%ls+0x%lX", name, static_cast<unsigned long>(offset));
    } else {
        std::snprintf(text, size, "0x%08lX (in no module)", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
    }
}

}  // namespace

void describe_fault(const EXCEPTION_RECORD& fault, char* text, size_t size) {
    char place[MAX_PATH + 32];
    describe_place(fault.ExceptionAddress, place, sizeof place);
    const char* name = fault_name(fault.ExceptionCode);
    // Only these two codes give the first two parameters this meaning, and the count is checked
    // before they are read.
    const bool names_the_access = (fault.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
                                   fault.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
                                  fault.NumberParameters >= 2;
    if (names_the_access) {
        const ULONG_PTR kind = fault.ExceptionInformation[0];
        // Windows passes 0 for a read, 1 for a write and 8 for an execution that was prevented. A
        // write through a null pointer thus reads "access violation writing 0x00000000 in" and the
        // place.
        const char* access = kind == 0 ? "reading" : kind == 8 ? "executing" : "writing";
        std::snprintf(text, size, "%s %s 0x%08lX in %s", name, access,
                      static_cast<unsigned long>(fault.ExceptionInformation[1]), place);
    } else if (name) {
        std::snprintf(text, size, "%s (exception 0x%08lX) in %s", name, static_cast<unsigned long>(fault.ExceptionCode),
                      place);
    } else {
        std::snprintf(text, size, "exception 0x%08lX in %s", static_cast<unsigned long>(fault.ExceptionCode), place);
    }
}
