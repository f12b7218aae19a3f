// host.exe: loads a component and drives it from the command line.
#include <windows.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "command_outcome.h"
#include "command_record.h"
#include "component_config_file.h"
#include "component_loader.h"
#include "console_interrupt.h"
#include "event_output.h"
#include "fault_description.h"
#include "host_session.h"
#include "pfc/string_convert.h"
#include "program_folder.h"
#include "standard_stream.h"
#include "track_library.h"

namespace {

// Set once the command line asks for it, so that even a crash line is a JSON object then.
bool json_lines = false;

void print_help(std::string text) {
    if (json_lines) text = json_object().text("type", "help").text("text", text).line() + "\n";
    standard_stream::output().write(text);
}

// host.exe COMMAND --help: that command's part of the whole help.
std::string command_help(const command& chosen) {
    // The closing sentence is appended directly, so a command's description has to end with a line
    // end.
    return std::string("Usage: host.exe [OPTIONS] ") + chosen.usage + "\n" + chosen.description +
           "host.exe --help shows the options, every command and the output.\n";
}

// text broken into lines of at most width characters, the first after lead (padded to indent),
// the others after indent blanks.
std::string wrapped(const std::string& lead, std::string_view text, size_t indent, size_t width = 96) {
    std::string out;
    std::string line = lead.size() < indent ? lead + std::string(indent - lead.size(), ' ') : lead + ' ';
    size_t words_on_line = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (words_on_line > 0 && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = std::string(indent, ' ');
            words_on_line = 0;
        }
        line += (words_on_line++ ? " " : "") + std::string(word);
    }
    return out + line + "\n";
}

// The whole help, or with a command chosen that command's. The options and the commands come
// from their tables; the output and the exit statuses are said in short, and in full in
// docs/host-command-line.md, which a test holds to the same options, commands and actions.
void print_usage(const command* chosen) {
    if (chosen) return print_help(command_help(*chosen));
    std::string usage = "Usage: host.exe";
    std::string options;
    for (const host_option& option : host_option_table()) {
        if (!option.help) continue;
        const std::string shown = std::string(option.name) + (option.placeholder ? std::string(" ") + option.placeholder : "");
        if (option.name != "--help") usage += " [" + shown + "]";
        options += wrapped("  " + shown, option.help, 20);
    }
    std::string text = usage + " COMMAND ...\n"
        "\n"
        "Loads a component into a small host and drives it from the command line.\n"
        "\n"
        "Options (before the command):\n" + options + "\n"
        "Commands:\n";
    for (const command& c : registered_commands()) text += std::string("  ") + c.usage + "\n" + c.description;
    text +=
        "\n"
        "Mistakes: an option of host.exe after the command is answered with \"OPTION goes before\n"
        "the command\", an empty value of one with what it is missing. A row, position or count\n"
        "is a whole number from 0 to 2147483647; a GUID goes in braces; --tracks selects at most\n"
        "20,000,000 rows, repeats counted, and a library holds at most as many tracks.\n"
        "Windows takes a command line of at most 32766 characters: build/wine-run says so of a\n"
        "longer one, with what shortens it: prefs takes a long text from a file (label @FILE),\n"
        "--tracks takes ranges of rows (0-9999).\n"
        "\n"
        "Output: one line per event on standard output:\n"
        "  console: TEXT\n"
        "  popup: TITLE: TEXT\n"
        "  reload: N: LOCATION | LOCATION | ...      (N tracks in one request)\n"
        "Inside every text that the host prints (events, menu, page, info) a tab, carriage return\n"
        "or line feed is written as the two characters \\t, \\r or \\n; other characters, the\n"
        "backslash included, as they are. With --json the texts are exact JSON strings instead.\n"
        "The programs that run starts write to host.exe's standard error, never among the events,\n"
        "and read the null device. With --json their lines come as {\"type\":\"program\",...} there.\n"
        "\n"
        "Exit status: 2 with one line on standard error for a wrong command line or a bad file\n"
        "(library, component, stored configuration); 1 when the host failed, crashed, a failure of\n"
        "the component reached it, or its output could not be written (a full disk, a closed pipe:\n"
        "the command ends at the first such write); 130 when Ctrl+C (or SIGINT, or closing the\n"
        "console) ended the command: it presses a run's Abort and waits for the programs already\n"
        "started, and closes the preferences window of prefs, which then saves and exits 0 (130\n"
        "when it left an action undone); 3 when the component reported something (a message\n"
        "window, \"No input items.\" included, or a console line); 0 otherwise. Warnings (a library\n"
        "without a location column, a kept configuration) and notices (a run aborted or\n"
        "interrupted, after how many groups) are lines on standard error that leave the status as\n"
        "it is.\n"
        "docs/host-command-line.md says all of it in full.\n";
    print_help(text);
}

// What parse makes of the command line. With help set, a null chosen means the whole help; without
// help, parse returns only when it has found a command, so run may use chosen untested.
struct parsed_command_line {
    host_options options;
    bool help = false;
    const command* chosen = nullptr;
    std::vector<std::string> arguments;
};

// Reads options up to the first word that does not begin with a dash, takes that word as the
// command and leaves the rest to it as arguments. An option given twice keeps its last value.
// Mistakes are thrown as usage_error.
parsed_command_line parse(const std::vector<std::string>& words) {
    parsed_command_line parsed;
    const std::wstring folder = host_program_folder();
    // The names are appended without a separator, so the program folder must come with one at its
    // end.
    parsed.options.profile_folder = folder + L"profile";
    parsed.options.component_dll = folder + L"quillet.dll";
    size_t i = 0;
    // With the words --json --profile D info, i is 0, then 1, the value moves it to 2, and the
    // loop stops at 3, the command.
    for (; i < words.size() && words[i].starts_with("-"); ++i) {
        const std::string& word = words[i];
        const host_option* option = find_host_option(word);
        if (!option) throw usage_error("unknown option " + word);
        if (option->name == "--help" || option->name == "-h") {
            // Help ends the parse at once: later words go unchecked and no command is needed. A
            // mistake in front of it has already been thrown.
            parsed.help = true;
            return parsed;
        }
        if (option->name == "--json") {
            parsed.options.json = true;
            continue;
        }
        if (i + 1 == words.size()) throw usage_error("option " + word + " needs a value");
        // The next word is the value whatever it looks like: --profile --json names a folder
        // "--json". asks_for_json skips values in the same way.
        const std::string& given = words[++i];
        if (given.empty()) throw usage_error(word + " was given an empty " + option->value_name);
        const std::wstring value = pfc::utf16_from_utf8(given);
        if (option->name == "--profile") {
            parsed.options.profile_folder = value;
        } else if (option->name == "--component") {
            parsed.options.component_dll = value;
        } else {
            // Whatever option find_host_option knows and no branch above handles ends up as the
            // library file. A new option that takes a value therefore needs a branch of its own
            // before this one.
            parsed.options.library_file = value;
        }
    }
    // Also reached when there are no words at all: host.exe alone is a usage error, not a request
    // for help.
    if (i == words.size()) throw usage_error("no command given (host.exe --help shows the commands)");
    parsed.chosen = find_command(words[i]);
    if (!parsed.chosen) throw usage_error("unknown command " + words[i] + " (host.exe --help shows the commands)");
    parsed.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    // Only right after the command: further on, --help may be a text that an action types.
    if (!parsed.arguments.empty() && (parsed.arguments[0] == "--help" || parsed.arguments[0] == "-h"))
        parsed.help = true;
    return parsed;
}

// The command's last line, when it has one, and its status.
int finish(const command_record& record) {
    const command_outcome outcome = outcome_of(record);
    if (outcome.last_words) standard_stream::error().write(standard_error_line(json_lines, "error", *outcome.last_words));
    return static_cast<int>(outcome.status);
}

// A fault that nothing caught ends the host with a line that says what it was, not with a
// debugger.
LONG WINAPI report_crash(EXCEPTION_POINTERS* fault) {
    char text[MAX_PATH + 128] = "crashed: ";
    const size_t prefix = std::strlen(text);
    describe_fault(*fault->ExceptionRecord, text + prefix, sizeof text - prefix);
    standard_stream::error().write_unchecked(standard_error_line(json_lines, "error", text));
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_status::host_failed));
    return EXCEPTION_EXECUTE_HANDLER;
}

// Whether --json stands among the options before the command, so that even an error in
// the command line is reported in the form asked for.
bool asks_for_json(const std::vector<std::string>& words) {
    // Walks the options as parse does but throws nothing, since parse reports the mistakes
    // afterwards. Values are stepped over: in --library --json info the second word is a file
    // name, so the answer is no.
    for (size_t i = 0; i < words.size() && words[i].starts_with("-"); ++i) {
        if (words[i] == "--json") return true;
        if (const host_option* option = find_host_option(words[i]); option && option->value_name) ++i;
    }
    return false;
}

void run_command(const parsed_command_line& parsed, command_record& record) {
    // Before the session: from here on no interrupt ends the host half way.
    const console_interrupt interrupts;
    const command_record::step running(record, std::string("running ") + parsed.chosen->name);
    std::optional<command_record::step> loading;
    loading.emplace(record, "loading the library and the component's configuration");
    host_session session(parsed.options, parsed.chosen->may_change_configuration);
    loading.reset();
    parsed.chosen->run(session, record, parsed.arguments);
    session.wait_idle();
    event_output& output = session.runtime().output();
    std::optional<std::string> warning;
    {
        const command_record::step saving(record, "saving the configuration");
        warning = session.save_config();
    }
    if (warning) output.warning(*warning);
    if (output.had_failures()) record.failed();
    if (console_interrupt::interrupted()) record.interrupted();
    if (output.had_reports()) record.reported();
}

int run(const std::vector<std::string>& words) {
    json_lines = asks_for_json(words);
    command_record record;
    try {
        const parsed_command_line parsed = parse(words);
        if (parsed.help) {
            print_usage(parsed.chosen);
        } else {
            run_command(parsed, record);
        }
    } catch (const usage_error& error) {
        record.refused(error.what());
    } catch (const library_error& error) {
        record.refused(error.what());
    } catch (const component_error& error) {
        record.refused(error.what());
    } catch (const config_file_error& error) {
        record.refused(error.what());
    } catch (const std::bad_alloc&) {
        record.ran_out_of_memory();
    } catch (const std::exception& error) {
        record.failed(error.what());
    } catch (...) {
        record.failed("unknown failure");
    }
    // Whatever else the command did: a reader must not take the part it got for the whole.
    if (const auto why = standard_stream::output().failure()) record.failed("cannot write the output: " + *why);
    if (standard_stream::error().failure()) record.failed();
    return finish(record);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetUnhandledExceptionFilter(report_crash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.push_back(pfc::utf8_from_utf16(argv[i]));
    // The command runs on a thread of its own while the process's first thread only waits. Under
    // Wine a Ctrl+C or a kill -INT is a SIGINT, which the first thread takes while it waits, and
    // Wine starts the console handler's thread from inside the signal handler: on a thread that
    // was inside the C library's allocator that deadlocks the process, and waiting, this one holds
    // nothing. On Windows the system starts the handler's thread itself, and the split changes
    // nothing.
    int status = 0;
    std::thread command([&] { status = run(words); });
    command.join();
    return status;
}
