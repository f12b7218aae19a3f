// run: executes a command of the track context menu over a selection, as a user would.
#include "command.h"
#include "guid_text.h"
#include "host_session.h"
#include "track_context_menu.h"
#include "track_selection.h"

namespace {

// Reads all arguments before it selects tracks, so a malformed one is refused before anything
// runs. SEL then decides the way: a GUID is offered to the registered menu items directly, a
// position is looked up in a menu built over the selection. Both ways end in the same wait.
void run_run(host_session& session, const std::vector<std::string>& arguments) {
    std::set<std::string> options = track_selection_options;
    options.insert("--abort-after");
    const command_arguments parsed(arguments, options);
    parsed.expect_positional(1, "SEL (a command's position in the menu, or its GUID in braces)");
    const std::string& selector = parsed.positional()[0];
    // An opening brace settles that SEL is meant as a GUID: a malformed one is an error here and
    // is never tried as a position.
    const std::optional<GUID> guid = selector.starts_with("{") ? parse_guid_text(selector) : std::nullopt;
    if (selector.starts_with("{") && !guid) throw usage_error("bad GUID " + selector);
    // Asked before parse_count, which would call a GUID without braces just "not a whole number".
    if (const auto hint = guid ? std::nullopt : missing_braces_hint(selector))
        throw usage_error("bad SEL \"" + selector + "\": " + *hint);
    const size_t position = guid ? 0 : parse_count(selector, "SEL");
    // Set before the command starts, so that it is in place for the job's first progress.
    // parse_count allows at most 2147483647, so the cast to int keeps the value.
    if (const auto steps = parsed.option("--abort-after"))
        session.runtime().progress().set_abort_after(static_cast<int>(parse_count(*steps, "--abort-after value")));

    const metadb_handle_list_t selection = select_tracks(session, parsed);
    if (guid) {
        // The menu is built only to tell an unknown GUID; the command itself runs as a keyboard
        // shortcut runs it, through every item, without a menu.
        if (!track_context_menu(session.registry(), selection).has_command(*guid))
            throw usage_error("no command " + selector);
        // Each index of each item is offered the GUID, and the loop does not stop at one that
        // takes it.
        for (const auto& item : session.registry().all_of<contextmenu_item>())
            for (unsigned index = 0, count = item->get_num_items(); index < count; ++index)
                item->item_execute_simple(index, *guid, selection, contextmenu_caller_undefined);
    } else {
        // The menu is built over the same selection that the command runs on, since the position
        // counts within this menu. It lives until execute returns, as command points to what
        // command_at found in it.
        track_context_menu menu(session.registry(), selection);
        const auto* command = menu.command_at(position);
        if (!command) throw usage_error("no command " + selector + " in the menu");
        menu.execute(*command);
    }
    // The command may have left a job or callbacks behind; waiting here keeps run from returning
    // before they are done.
    session.wait_idle();
}

// Being static, this enters run in the command table before main starts. may_change_configuration
// is left out and so stays false.
const command_registrar registrar({"run", "run SEL [--select QUERY] [--tracks I,J,...] [--abort-after K]",
                                   "    Runs a menu command over the selection and returns when its job, the job's\n"
                                   "    completion and every queued callback are done. SEL is the command's 0-based\n"
                                   "    position in the menu, or its GUID in braces, which runs it as a keyboard\n"
                                   "    shortcut does. The selection is as for menu: the whole library or the\n"
                                   "    --tracks rows, then the ones matching --select QUERY.\n"
                                   "    --abort-after K presses the progress dialog's abort button once the progress\n"
                                   "    has moved K times.\n",
                                   &run_run});

}  // namespace
