#pragma once
// shared.dll: the host's utility library. UTF-8 at this interface, UTF-16 at the Windows calls.
#include <windows.h>

#include "pfc/string.h"

#ifdef SHARED_EXPORTS
#define SHARED_EXPORT __declspec(dllexport)
#else
#define SHARED_EXPORT __declspec(dllimport)
#endif

extern "C" {
// Zero when the texts are equal ignoring letter case; otherwise their order.
SHARED_EXPORT int stricmp_utf8(const char* a, const char* b);
SHARED_EXPORT int stricmp_utf8_ex(const char* a, size_t a_length, const char* b, size_t b_length);
SHARED_EXPORT BOOL uSetCurrentDirectory(const char* path);
SHARED_EXPORT BOOL uSetDlgItemText(HWND dialog, UINT id, const char* text);
SHARED_EXPORT LRESULT uSendDlgItemMessageText(HWND dialog, UINT id, UINT message, WPARAM wparam, const char* text);
}

// Functions that take the host's string receiver.
SHARED_EXPORT BOOL uGetModuleFileName(HMODULE module, pfc::string_base& out);
// Answers the length of the UTF-8 text; an item that does not exist reads as empty.
SHARED_EXPORT UINT uGetDlgItemText(HWND dialog, UINT id, pfc::string_base& out);
// filter is "Description|pattern|Description|pattern..."; filter_index counts its pairs from 1
// (out of range: the first). out's text is offered as the file name. Answers 1 when a file was
// chosen, its full path then in out; 0 when cancelled.
SHARED_EXPORT BOOL uGetOpenFileName(HWND parent, const char* filter, unsigned filter_index,
                                    const char* default_extension, const char* title, const char* initial_folder,
                                    pfc::string_base& out, BOOL save);

// Names the step that the current thread is in, for the host's crash reports.
class SHARED_EXPORT uCallStackTracker {
public:
    explicit uCallStackTracker(const char* name);
    ~uCallStackTracker();
    uCallStackTracker(const uCallStackTracker&) = delete;
    uCallStackTracker& operator=(const uCallStackTracker&) = delete;

    // The innermost step of the current thread, or null.
    static const char* current();

private:
    const char* m_previous;
};
