// menu: the track context menu for a selection.
#include "command.h"
#include "command_record.h"
#include "count_text.h"
#include "event_output.h"
#include "guid_text.h"
#include "host_session.h"
#include "track_context_menu.h"
#include "track_selection.h"

namespace {

void run_menu(host_session& session, command_record& record, const std::vector<std::string>& arguments) {
    // Only the track selection options are accepted, and no positional word, so a mistyped command
    // line ends in a usage error before any track is selected.
    const command_arguments parsed(arguments, track_selection_options);
    parsed.expect_positional(0, "");
    metadb_handle_list_t selection = select_tracks(session, parsed);
    // The count is read here because the selection is moved into the menu just below and must not
    // be used after that. The step is a named local so that it lasts until the function returns,
    // covering the printing too.
    const command_record::step building(record,
                                        "building the menu of " + counted(selection.get_count(), "track", "tracks"));
    track_context_menu menu(session.registry(), std::move(selection));
    event_output& output = session.runtime().output();
    // The JSON output is flat: a menu object, then its command objects, so a command belongs to
    // the last menu printed before it. In the plain form a command's line has two tabs between its
    // fields, and its texts are escaped first.
    for (const auto& popup : menu.popups()) {
        output.print(escape_printed_text(popup.text), json_object().text("type", "menu").text("text", popup.text));
        for (const auto& command : popup.commands) {
            const std::string guid = guid_text(command.guid);
            output.print(escape_printed_text(command.text) + "\t" + escape_printed_text(command.help) + "\t" + guid,
                         json_object()
                             .text("type", "command")
                             .text("text", command.text)
                             .text("help", command.help)
                             .text("guid", guid));
        }
    }
}

const command_registrar registrar(
    {"menu", "menu [--select QUERY] [--tracks ROWS]",
     "    The track context menu: for every item that shows, a line with its text, then one\n"
     "    line per command: text, help text and GUID in braces, separated by tabs. The\n"
     "    selection is the whole library, or the rows that --tracks gives (0-based, in that\n"
     "    order, repeats allowed): rows and ranges of rows, such as 5,9-12 or 0-9999;\n"
     "    --select then keeps the tracks that match QUERY.\n",
     &run_menu});

}  // namespace
