#include "component_config_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "file_messages.h"
#include "owned_handle.h"
#include "pfc/string_convert.h"

namespace {

owned_handle open_file(const std::wstring& path, DWORD access, DWORD disposition) {
    return owned_handle(
        CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

[[noreturn]] void fail(const char* what, const std::wstring& path) {
    const DWORD code = GetLastError();
    throw config_file_error(std::string(what) + ": " + file_problem(path, code));
}

std::string text_of(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool same_file_name(const std::string& a, const std::string& b) {
    const std::wstring wide_a = pfc::utf16_from_utf8(a), wide_b = pfc::utf16_from_utf8(b);
    return CompareStringOrdinal(wide_a.c_str(), int(wide_a.size()), wide_b.c_str(), int(wide_b.size()), TRUE) ==
           CSTR_EQUAL;
}

// path + ".damaged-YYYYMMDD-HHMMSS", with a number behind it when that name is taken already.
std::wstring keep_copy(const std::wstring& path) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L".damaged-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    for (unsigned attempt = 1;; ++attempt) {
        std::wstring kept = path + stamp + (attempt > 1 ? L"-" + std::to_wstring(attempt) : L"");
        if (CopyFileW(path.c_str(), kept.c_str(), TRUE)) return kept;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            fail("cannot keep a copy of the configuration", path);
    }
}

}  // namespace

std::optional<std::vector<unsigned char>> read_config_file(const std::wstring& path) {
    owned_handle file = open_file(path, GENERIC_READ, OPEN_EXISTING);
    if (!file) {
        const DWORD code = GetLastError();
        if ((code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) && !is_folder(path)) return std::nullopt;
        fail("cannot read the configuration", path);
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr)) fail("cannot read the configuration", path);
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void write_config_file(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    const std::wstring temporary = path + L".new";
    try {
        owned_handle file = open_file(temporary, GENERIC_WRITE, CREATE_ALWAYS);
        if (!file) fail("cannot write the configuration", temporary);
        for (size_t done = 0; done < bytes.size();) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
            DWORD written = 0;
            if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                fail("cannot write the configuration", temporary);
            done += written;
        }
        if (!FlushFileBuffers(file.get())) fail("cannot write the configuration", temporary);
        file.reset();
        if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail("cannot write the configuration", path);
    } catch (...) {
        DeleteFileW(temporary.c_str());
        throw;
    }
}

void give_config(foobar2000_client& client, const std::vector<unsigned char>& bytes) {
    stream_reader_memblock_ref reader(bytes.data(), bytes.size());
    abort_callback_dummy abort;
    client.set_config(&reader, abort);
}

std::vector<unsigned char> take_config(foobar2000_client& client) {
    stream_writer_buffer_simple writer;
    abort_callback_dummy abort;
    client.get_config(&writer, abort);
    return std::move(writer.m_buffer);
}

profile_config::profile_config(const std::wstring& folder, const std::wstring& component_file_name)
    : m_path(join_user_path(folder, L"config.bin")),
      m_owner_path(join_user_path(folder, L"config.component")),
      m_component(pfc::utf8_from_utf16(component_file_name)) {
    m_stored = read_config_file(m_path);
    if (const auto owner = read_config_file(m_owner_path)) {
        m_owner = text_of(*owner);
        while (!m_owner->empty() && (m_owner->back() == '\n' || m_owner->back() == '\r')) m_owner->pop_back();
    }
    if (m_stored && m_owner && !same_file_name(*m_owner, m_component)) {
        throw config_file_error("the profile " + pfc::utf8_from_utf16(folder) + " holds the configuration of " +
                                *m_owner + ", not of " + m_component + ": give " + m_component +
                                " a profile of its own (--profile DIR)");
    }
}

std::optional<std::wstring> profile_config::save(const std::vector<unsigned char>& bytes) {
    // Unchanged bytes are not written: a read-only profile serves every command that changes nothing.
    if (m_stored == bytes) return std::nullopt;
    std::optional<std::wstring> kept;
    if (m_stored && m_after_load && *m_stored != *m_after_load) kept = keep_copy(m_path);
    write_config_file(m_path, bytes);
    m_stored = bytes;
    m_after_load.reset();  // the copy is kept once
    if (!m_owner || !same_file_name(*m_owner, m_component)) {
        const std::string line = m_component + "\n";
        write_config_file(m_owner_path, std::vector<unsigned char>(line.begin(), line.end()));
        m_owner = m_component;
    }
    return kept;
}
