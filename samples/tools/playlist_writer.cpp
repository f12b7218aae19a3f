// playlist_writer.exe FOLDER NAME FILE...
// Writes FOLDER\NAME.m3u8 listing the files in the order given: one playlist per album when a
// service passes %path_group%. Characters that Windows forbids in file names become '_'.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// Converts in two passes: the first call has no output buffer and returns the byte count, the
// second fills a string of that size. Lengths are passed explicitly, so no terminating zero is
// counted. Empty text returns early because WideCharToMultiByte fails on a length of 0.
std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Replaces character for character, so the length stays the same: "AC/DC: Live" becomes "AC_DC_
// Live". Both slashes go too, so the name adds no folder level.
std::wstring file_name_from(std::wstring name) {
    for (auto& c : name)
        if (c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
    return name.empty() ? L"_" : name;
}

}  // namespace

int wmain() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) {
        std::fputs("usage: playlist_writer.exe FOLDER NAME FILE...\n", stderr);
        return 2;
    }
    const std::wstring folder = argv[1];
    // The result is ignored because the call also fails when the folder already exists; a folder
    // that could not be made shows up when the file is opened.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" + file_name_from(argv[2]) + L".m3u8";
    std::string text = "#EXTM3U\r\n";
    for (int i = 3; i < argc; ++i) text += utf8(argv[i]) + "\r\n";
    LocalFree(argv);

    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "playlist_writer: cannot write %s\n", utf8(path).c_str());
        return 1;
    }
    DWORD written = 0;
    // Success needs both a good result and the full byte count, so a partial write also ends with
    // exit code 1.
    const BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size() ? 0 : 1;
}
