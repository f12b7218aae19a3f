// info: what the component says about itself.
#include <cstdio>

#include "command.h"
#include "command_arguments.h"
#include "host_session.h"
#include "sdk/componentversion.h"

namespace {

// Passes the value as an argument to a fixed format, so a percent sign in a component's own text
// prints as it stands.
void print_line(const char* label, const pfc::string8& value) { std::printf("%s: %s\n", label, value.c_str()); }

void run_info(host_session& session, const std::vector<std::string>& arguments) {
    command_arguments(arguments, {}).expect_positional(0, "");
    bool installed = true;
    // With no validator registered the answer stays yes. The call stands left of &&, so every
    // validator is asked even after one has said no; the other way round the first no would
    // silence the rest.
    for (const auto& validator : session.registry().all_of<component_installation_validator>())
        installed = validator->is_installed_correctly() && installed;
    for (const auto& version : session.registry().all_of<componentversion>()) {
        pfc::string8 name, number, file, about;
        version->get_component_name(name);
        version->get_component_version(number);
        version->get_file_name(file);
        version->get_about_message(about);
        print_line("name", name);
        print_line("version", number);
        print_line("file", file);
        // One answer drawn from all the validators together, so it repeats unchanged under each
        // version entry.
        std::printf("installed: %s\n", installed ? "yes" : "no");
        std::printf("%s\n", about.c_str());
    }
    std::fflush(stdout);
}

// Constructed during static initialization, before wmain looks up a command by name.
const command_registrar registrar({"info", "info",
                                   "    The component's name, version, file, whether it is installed correctly,\n"
                                   "    then its about text.\n",
                                   &run_info});

}  // namespace
