#include "host_session.h"

#include "command.h"
#include "file_messages.h"
#include "pfc/string_convert.h"
#include "profile_folder.h"

namespace {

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

host_session::host_session(const host_options& options, bool may_change_configuration) {
    m_runtime = std::make_unique<host_runtime>(event_output::sink::standard_streams);
    if (options.json) m_runtime->output().set_format(event_output::format::json);
    // Every file of the profile is named from one form of its folder's name.
    const std::wstring profile_folder = normal_profile_folder(options.profile_folder);
    // Refused at once, before anything slow: another host.exe that may write holds the profile.
    make_profile_folder(profile_folder);
    m_lock = std::make_unique<profile_lock>(profile_folder);
    // A profile that cannot be locked (a read-only folder) can still serve a command that changes
    // nothing; a change then fails when it is saved.
    if (may_change_configuration &&
        m_lock->take([&] {
            m_runtime->output().notice("waiting for another host.exe to finish putting a file of the profile right");
        }) == profile_lock::outcome::in_use)
        throw config_file_error(m_lock->problem());
    if (options.library_file) {
        const std::string library_file = pfc::utf8_from_utf16(*options.library_file);
        library().load_file(library_file);
        for (const std::string& warning : library().warnings()) m_runtime->output().warning(warning);
        if (!library().has_location_column())
            m_runtime->output().warning(library_file +
                                        " has no \"location\" column: none of its tracks has a file to run on");
    }
    // The profile is read once the component has shown itself to be one: a DLL that cannot be
    // loaded is reported as such, not as a profile of another component.
    m_component =
        loaded_component::load_library(m_runtime->registry(), options.component_dll, [&](foobar2000_client& client) {
            m_config =
                std::make_unique<profile_config>(profile_folder, file_name_of(options.component_dll), *m_lock);
            if (m_config->stored()) give_stored_config(client, *m_config->stored(), m_config->path());
        });
    m_config->taken_in(take_config(m_component->client()));
}

host_session::~host_session() {
    // A command that failed may have left a job running: it must end before the host goes.
    if (m_runtime) m_runtime->output().guarded("waiting for the running jobs failed", [&] { wait_idle(); });
}

std::optional<std::string> host_session::save_config() { return m_config->save(take_config(m_component->client())); }
