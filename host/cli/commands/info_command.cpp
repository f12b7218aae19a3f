// info: what the component says about itself.
#include "command.h"
#include "command_arguments.h"
#include "event_output.h"
#include "host_session.h"
#include "sdk/componentversion.h"

namespace {

void run_info(host_session& session, command_record&, const std::vector<std::string>& arguments) {
    // The empty option set makes the constructor refuse any word that starts with "--". With a
    // count of 0 the "missing" message cannot arise, so its text is empty; info x ends with
    // "unexpected argument x".
    command_arguments(arguments, {}).expect_positional(0, "");
    // Stays true when no validator is registered. The validator is called before the && looks at
    // the earlier result, so each one is asked even after another has said no.
    bool installed = true;
    for (const auto& validator : session.registry().all_of<component_installation_validator>())
        installed = validator->is_installed_correctly() && installed;
    // One record for each registered componentversion, all with the same installed answer; with
    // none registered nothing is printed.
    for (const auto& version : session.registry().all_of<componentversion>()) {
        pfc::string8 name, number, file, about;
        version->get_component_name(name);
        version->get_component_version(number);
        version->get_file_name(file);
        version->get_about_message(about);
        // Only the plain form is escaped here, which keeps each field on its own line; the JSON
        // object is handed the texts as they are.
        const std::string plain = "name: " + escape_printed_text(name.view()) +
                                  "\nversion: " + escape_printed_text(number.view()) +
                                  "\nfile: " + escape_printed_text(file.view()) +
                                  "\ninstalled: " + (installed ? "yes" : "no") +
                                  "\nabout: " + escape_printed_text(about.view()) + "\n";
        session.runtime().output().print(plain, json_object()
                                                    .text("type", "info")
                                                    .text("name", name.view())
                                                    .text("version", number.view())
                                                    .text("file", file.view())
                                                    .flag("installed", installed)
                                                    .text("about", about.view()));
    }
}

// run_info is local to this file and reached through the pointer given here. The trailing flag
// that prefs sets, for a command that may change the configuration, is left out.
const command_registrar registrar({"info", "info",
                                   "    The component's name, version, file, whether it is installed correctly,\n"
                                   "    then its about text (about: TEXT, its line ends written as \\n).\n",
                                   &run_info});

}  // namespace
