#include "host_session.h"

#include <filesystem>
#include <system_error>

#include "command.h"
#include "component_config_file.h"
#include "pfc/string_convert.h"
#include "shared.h"

namespace {

void create_profile_folder(const std::wstring& folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    if (error || !std::filesystem::is_directory(std::filesystem::path(folder), error))
        throw usage_error("cannot create the profile folder " + pfc::utf8_from_utf16(folder));
}

// A stored configuration that the component cannot read stays untouched: the host then
// refuses to go on rather than overwrite it at exit.
void give_stored_config(foobar2000_client& client, const std::vector<unsigned char>& bytes, const std::wstring& path) {
    try {
        give_config(client, bytes);
    } catch (const std::exception& error) {
        throw config_file_error(pfc::utf8_from_utf16(path) + " cannot be read: " + error.what());
    }
}

}  // namespace

std::wstring host_program_folder() {
    pfc::string8 path;
    uGetModuleFileName(nullptr, path);
    const std::wstring wide = pfc::utf16_from_utf8(path.view());
    return wide.substr(0, wide.find_last_of(L"\\/") + 1);
}

host_session::host_session(const host_options& options) {
    m_runtime = std::make_unique<host_runtime>(event_output::sink::standard_streams);
    if (options.library_file) library().load_file(pfc::utf8_from_utf16(*options.library_file));
    create_profile_folder(options.profile_folder);
    m_config_path = (std::filesystem::path(options.profile_folder) / L"config.bin").wstring();
    const auto stored_config = read_config_file(m_config_path);
    m_component =
        loaded_component::load_library(m_runtime->registry(), options.component_dll, [&](foobar2000_client& client) {
            if (stored_config) give_stored_config(client, *stored_config, m_config_path);
        });
}

host_session::~host_session() {
    // A command that failed may have left a job running: it must end before the host goes.
    if (m_runtime) m_runtime->output().guarded("waiting for the running jobs failed", [&] { wait_idle(); });
}

void host_session::save_config() { write_config_file(m_config_path, take_config(m_component->client())); }
