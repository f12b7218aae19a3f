#pragma once
// The few Windows names that the component's input code uses, for its native fuzz build on
// Linux (fuzz/). Sizes are Windows' own: a GUID is 16 bytes and a DWORD 4 in either build, as in
// the DLL; size_t and pointers are the build's, so the -m32 build has the DLL's.
#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using BOOL = int;
using HRESULT = int32_t;
using WCHAR = wchar_t;
using DWORD_PTR = uintptr_t;
using LPARAM = intptr_t;
using WPARAM = uintptr_t;
using LRESULT = intptr_t;
using HANDLE = void*;
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

#define WINAPI
#define TRUE 1
#define FALSE 0
// shared.h marks its functions for a DLL; here they are linked in.
#define __declspec(how)

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

BOOL IsEqualGUID(const GUID& a, const GUID& b);

DWORD GetLastError();
void SetLastError(DWORD error);

// Letter case of UTF-16 code units, as user32 maps them (the C library's map of the basic
// plane stands in); answers the count.
DWORD CharLowerBuffW(wchar_t* text, DWORD length);
DWORD CharUpperBuffW(wchar_t* text, DWORD length);

// What the block threads of the host layer's sort ask: every processor of this machine.
HANDLE GetCurrentProcess();
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* process_mask, DWORD_PTR* system_mask);
struct SYSTEM_INFO {
    DWORD dwNumberOfProcessors;
};
void GetSystemInfo(SYSTEM_INFO* info);
