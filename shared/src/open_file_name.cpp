// The dialog header needs the Windows types first.
// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pfc/string_convert.h"
#include "shared.h"

namespace {

// Answers given in advance, for scripts and tests that cannot click in a dialog: a file, or
// nullopt for a cancel. Each call of uGetOpenFileName takes the oldest one.
std::mutex g_presets_lock;
std::deque<std::optional<std::string>> g_presets;

std::optional<std::optional<std::string>> take_preset() {
    std::lock_guard<std::mutex> guard(g_presets_lock);
    if (g_presets.empty()) return std::nullopt;
    auto answer = std::move(g_presets.front());
    g_presets.pop_front();
    return answer;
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

}  // namespace

void uGetOpenFileName_preset(const char* file) {
    std::lock_guard<std::mutex> guard(g_presets_lock);
    g_presets.push_back(file ? std::optional<std::string>(file) : std::nullopt);
}

BOOL uGetOpenFileName(HWND parent, const char* filter, unsigned filter_index, const char* default_extension,
                      const char* title, const char* initial_folder, pfc::string_base& out, BOOL save) {
    if (auto preset = take_preset()) {
        if (!*preset) return FALSE;
        out = **preset;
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

    const BOOL chosen = save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
    if (!chosen) return FALSE;
    file.resize(file.find(L'\0'));
    out = pfc::utf8_from_utf16(file);
    return TRUE;
}
