// menu: the track context menu for a selection.
#include <cstdio>

#include "command.h"
#include "guid_text.h"
#include "host_session.h"
#include "track_context_menu.h"
#include "track_selection.h"

namespace {

void run_menu(host_session& session, const std::vector<std::string>& arguments) {
    const command_arguments parsed(arguments, track_selection_options);
    // Checked before the tracks are selected, so a refused command line costs no selection work.
    parsed.expect_positional(0, "");
    track_context_menu menu(session.registry(), select_tracks(session, parsed));
    for (const auto& popup : menu.popups()) {
        std::printf("%s\n", popup.text.c_str());
        // A command's line holds two tabs and its popup's heading adds none, which lets a reader
        // tell them apart. The temporary string from guid_text lives until printf returns, so its
        // c_str() stays valid for the call.
        for (const auto& command : popup.commands)
            std::printf("%s\t%s\t%s\n", command.text.c_str(), command.help.c_str(), guid_text(command.guid).c_str());
    }
    std::fflush(stdout);
}

const command_registrar registrar(
    {"menu", "menu [--select QUERY] [--tracks I,J,...]",
     "    The track context menu: for every item that shows, a line with its text, then one\n"
     "    line per command: text, help text and GUID in braces, separated by tabs.\n",
     &run_menu});

}  // namespace
