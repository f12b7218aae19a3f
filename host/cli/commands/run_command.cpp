// run: executes a command of the track context menu over a selection, as a user would.
#include <atomic>
#include <optional>
#include <utility>

#include "command.h"
#include "command_record.h"
#include "console_interrupt.h"
#include "count_text.h"
#include "event_output.h"
#include "guid_text.h"
#include "host_session.h"
#include "program_streams.h"
#include "track_context_menu.h"
#include "track_selection.h"

namespace {

std::string abort_pressed_after(size_t groups) {
    return "Abort was pressed after " + std::to_string(groups) + (groups == 1 ? " group" : " groups");
}

// On the interrupt handler's thread. The first interrupt presses Abort as the user's click
// would: the workers start nothing more and the programs already started are waited for.
// Ending the host at a later one could leave a program half-started, so those only say what
// the run waits for. Answers whether the interrupt aborts the run (a job under way, or one
// that is still to start); once the job has ended there is nothing left to abort.
bool answer_interrupt(unsigned number, progress_dialog& progress, event_output& output) {
    const bool job_started = progress.jobs_started() > 0;
    const std::optional<size_t> groups = progress.abort_every_job();  // a job under way, if one is
    const bool job_ended = job_started && !groups;
    if (number > 1) {
        output.notice(job_ended ? "interrupted again: the run ends once its job's report is done"
                                : "interrupted again: the run still waits for the programs that it started");
        return !job_ended;
    }
    if (groups) {
        output.notice("the run was interrupted: " + abort_pressed_after(*groups));
    } else if (job_ended) {
        output.notice("the run was interrupted after its job had ended: nothing was left to abort, and its report "
                      "follows");
        return false;
    } else {
        output.notice("the run was interrupted");
    }
    return true;
}

void run_run(host_session& session, command_record& record, const std::vector<std::string>& arguments) {
    std::set<std::string> options = track_selection_options;
    options.insert("--abort-after");
    const command_arguments parsed(arguments, options);
    parsed.expect_positional(1, "SEL (a command's position in the menu, or its GUID in braces)");
    const std::string& selector = parsed.positional()[0];
    const std::optional<GUID> guid = selector.starts_with("{") ? parse_guid_text(selector) : std::nullopt;
    if (selector.starts_with("{") && !guid) throw usage_error("bad GUID " + selector);
    if (const auto hint = guid ? std::nullopt : missing_braces_hint(selector))
        throw usage_error("bad SEL \"" + selector + "\": " + *hint);
    const size_t position = guid ? 0 : parse_count(selector, "SEL");
    if (const auto steps = parsed.option("--abort-after"))
        session.runtime().progress().set_abort_after(static_cast<int>(parse_count(*steps, "--abort-after value")));

    std::atomic<bool> aborted_by_interrupt = false;
    progress_dialog& progress = session.runtime().progress();
    event_output& output = session.runtime().output();
    const console_interrupt_response response(console_interrupt_response::outcome::interrupted,
                                              [&](unsigned number) {
                                                  if (answer_interrupt(number, progress, output))
                                                      aborted_by_interrupt = true;
                                              });

    // A line that cannot be written ends the run as its Abort does: no further program starts.
    output.when_lines_lost([&progress] { progress.abort_every_job(); });

    metadb_handle_list_t selection = select_tracks(session, parsed);
    const std::string tracks = counted(selection.get_count(), "track", "tracks");
    {
        // Until the run has ended: what its programs wrote comes before what the run says last.
        const program_streams streams(output);
        std::optional<command_record::step> doing;
        doing.emplace(record, "grouping " + tracks);
        if (guid) {
            // The menu is built only to tell an unknown GUID; the command itself runs as a keyboard
            // shortcut runs it, through every item, without a menu.
            if (!track_context_menu(session.registry(), selection).has_command(*guid))
                throw usage_error("no command " + selector);
            for (const auto& item : session.registry().all_of<contextmenu_item>())
                for (unsigned index = 0, count = item->get_num_items(); index < count; ++index)
                    item->item_execute_simple(index, *guid, selection, contextmenu_caller_undefined);
        } else {
            // The menu holds the selection, as the player's does while it is open: no second list.
            track_context_menu menu(session.registry(), std::move(selection));
            const auto* command = menu.command_at(position);
            if (!command) throw usage_error("no command " + selector + " in the menu");
            menu.execute(*command);
        }
        doing.emplace(record, "running the groups of " + tracks);
        session.wait_idle();
    }
    // Said at the end, once: the press itself comes on a worker's thread.
    const std::optional<size_t> pressed_after = progress.last_abort_pressed_after();
    if (pressed_after && !aborted_by_interrupt) output.notice(abort_pressed_after(*pressed_after));
}

const command_registrar registrar({"run", "run SEL [--select QUERY] [--tracks ROWS] [--abort-after K]",
                                   "    Runs a menu command over the selection and returns when its job, the job's\n"
                                   "    completion and every queued callback are done. SEL is the command's 0-based\n"
                                   "    position in the menu, or its GUID in braces, which runs it as a keyboard\n"
                                   "    shortcut does. The selection is as for menu: the whole library or the\n"
                                   "    --tracks rows, then the ones matching --select QUERY.\n"
                                   "    --abort-after K presses the progress dialog's abort button once the progress\n"
                                   "    has moved K times.\n",
                                   &run_run});

}  // namespace
