#include "edit_typing_limit.h"

#include <windows.h>

#include <memory>
#include <stdexcept>

namespace {

struct window_destroyer {
    void operator()(HWND window) const { DestroyWindow(window); }
};

}  // namespace

size_t edit_typing_limit() {
    const std::unique_ptr<std::remove_pointer_t<HWND>, window_destroyer> edit(
        CreateWindowExW(0, L"EDIT", L"", ES_AUTOHSCROLL, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                        nullptr));
    if (!edit) throw std::runtime_error("cannot create an edit control to ask its text limit");
    return static_cast<size_t>(SendMessageW(edit.get(), EM_GETLIMITTEXT, 0, 0));
}
