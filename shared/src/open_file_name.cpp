// The dialog header needs the Windows types first.
// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pfc/string_convert.h"
#include "pfc/system_function.h"
#include "shared_test_hooks.h"

struct uGetOpenFileName_answer::pending {
    std::optional<std::string> file;  // nullopt: a cancel
    std::optional<uGetOpenFileName_call> answered;
};

namespace {

std::optional<std::string> text_or_null(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// What the real dialog gives for a file: its full path.
std::string full_path(const std::string& file) {
    const std::wstring name = pfc::utf16_from_utf8(file);
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return file;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return file;
    full.resize(length);
    return pfc::utf8_from_utf16(full);
}

// The answers that no call has taken yet, oldest first; the answer objects own them. The lock
// also guards what an answer holds once a call took it.
std::mutex g_answers_lock;
std::deque<uGetOpenFileName_answer::pending*> g_waiting;

// The file (nullopt for a cancel) of the oldest waiting answer, which now belongs to this call;
// nullopt when none waits.
std::optional<std::optional<std::string>> take_answer(const uGetOpenFileName_call& call) {
    std::lock_guard<std::mutex> guard(g_answers_lock);
    if (g_waiting.empty()) return std::nullopt;
    uGetOpenFileName_answer::pending* answer = g_waiting.front();
    g_waiting.pop_front();
    answer->answered = call;
    return answer->file;
}

// "Description|pattern|..." becomes Windows' list of zero-terminated texts ending in an empty one.
std::wstring filter_list(const char* filter, size_t& pairs) {
    std::wstring list = pfc::utf16_from_utf8(filter ? filter : "");
    size_t parts = list.empty() ? 0 : 1;
    for (wchar_t& c : list)
        if (c == L'|') c = L'\0', ++parts;
    pairs = parts / 2;
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

// "*.exe" and ".exe" both mean "exe" to Windows, which wants no dot.
std::wstring extension_without_dot(const char* extension) {
    std::string_view text = extension ? extension : "";
    const size_t dot = text.rfind('.');
    if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
    return pfc::utf16_from_utf8(text);
}

// Windows' own text for a system error code, or the code alone.
std::wstring system_message(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(buffer, &LocalFree);
    std::wstring text = length ? std::wstring(buffer, length) : L"error " + std::to_wstring(error);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

// A dialog that cannot be shown is not a cancel: the user would see nothing happen and not know
// why, and the caller learns no more than "no file". So the user is told here.
void report_dialog_failure(HWND parent, const std::wstring& caption, const std::wstring& text) {
    MessageBoxW(parent, text.c_str(), caption.empty() ? nullptr : caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

uGetOpenFileName_answer::uGetOpenFileName_answer(const char* file) : m_pending(new pending) {
    if (file) m_pending->file = full_path(file);
    std::lock_guard<std::mutex> guard(g_answers_lock);
    g_waiting.push_back(m_pending);
}

uGetOpenFileName_answer::~uGetOpenFileName_answer() {
    {
        std::lock_guard<std::mutex> guard(g_answers_lock);
        std::erase(g_waiting, m_pending);
    }
    delete m_pending;
}

std::optional<uGetOpenFileName_call> uGetOpenFileName_answer::answered() const {
    std::lock_guard<std::mutex> guard(g_answers_lock);
    return m_pending->answered;
}

BOOL uGetOpenFileName(HWND parent, const char* filter, unsigned filter_index, const char* default_extension,
                      const char* title, const char* initial_folder, pfc::string_base& out, BOOL save) {
    const uGetOpenFileName_call call{parent,
                                     text_or_null(filter),
                                     filter_index,
                                     text_or_null(default_extension),
                                     text_or_null(title),
                                     text_or_null(initial_folder),
                                     std::string(out.get_ptr()),
                                     save};
    if (auto answer = take_answer(call)) {
        if (!*answer) return FALSE;
        out = **answer;
        return TRUE;
    }

    size_t pairs = 0;
    const std::wstring filters = filter_list(filter, pairs);
    const std::wstring extension = extension_without_dot(default_extension);
    const std::wstring caption = pfc::utf16_from_utf8(title ? title : "");
    const std::wstring folder = pfc::utf16_from_utf8(initial_folder ? initial_folder : "");
    std::wstring file(0x8000, L'\0');
    const std::wstring current = pfc::utf16_from_utf8(out.get_ptr());
    if (current.size() < file.size()) file.replace(0, current.size(), current);

    OPENFILENAMEW request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = parent;
    request.lpstrFilter = pairs ? filters.c_str() : nullptr;
    // out of range (the caller's own numbering) falls back to the first filter
    request.nFilterIndex = (filter_index >= 1 && filter_index <= pairs) ? filter_index : 1;
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // the process's current directory belongs to the caller, whatever folder the user visits
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                    (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);

    // comdlg32 brings shell32 and the printing libraries: loaded only by a process that browses.
    static pfc::system_function<decltype(GetOpenFileNameW)> open_dialog(L"comdlg32.dll", "GetOpenFileNameW");
    static pfc::system_function<decltype(GetSaveFileNameW)> save_dialog(L"comdlg32.dll", "GetSaveFileNameW");
    static pfc::system_function<decltype(CommDlgExtendedError)> dialog_error(L"comdlg32.dll", "CommDlgExtendedError");
    auto* const show_dialog = save ? save_dialog.get() : open_dialog.get();
    if (!show_dialog) {
        const DWORD error = GetLastError();
        report_dialog_failure(parent, caption, L"The file dialog cannot be opened: " + system_message(error));
        return FALSE;
    }
    if (!show_dialog(&request)) {
        // a cancel leaves no extended error
        auto* const extended_error = dialog_error.get();
        if (const DWORD error = extended_error ? extended_error() : 0)
            report_dialog_failure(parent, caption, L"The file dialog failed (error " + std::to_wstring(error) + L").");
        return FALSE;
    }
    file.resize(file.find(L'\0'));
    out = pfc::utf8_from_utf16(file);
    return TRUE;
}
