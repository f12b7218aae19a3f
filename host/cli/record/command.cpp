/*
 * Holds two tables, the commands and host.exe's own options, and looks both up by exact name. The
 * command table fills itself as static registrars are constructed, while the option table is
 * fixed. Lookups walk a table from its start and return a pointer into it, or nullptr when the
 * name is not there.
 */
#include "command.h"

#include <algorithm>

namespace {
std::vector<command>& command_table() {
    static std::vector<command> table;  // filled during static initialisation, whatever the order of units
    return table;
}
}  // namespace

// Stores a copy. A later push_back may move the table's elements, so a pointer from find_command
// holds only once the last registrar has run.
command_registrar::command_registrar(const command& registered) { command_table().push_back(registered); }

std::vector<command> registered_commands() {
    // A copy is sorted, so the table keeps its order and the pointers into it stay good.
    std::vector<command> sorted = command_table();
    // Compared as string_view: a bare < on the names would order them by address, not by text.
    std::sort(sorted.begin(), sorted.end(),
              [](const command& a, const command& b) { return std::string_view(a.name) < b.name; });
    return sorted;
}

const command* find_command(std::string_view name) {
    // With two commands of one name, the one registered first is found.
    for (const command& c : command_table())
        if (name == c.name) return &c;
    return nullptr;
}

const std::vector<host_option>& host_option_table() {
    static const std::vector<host_option> options = {
        {"--profile", "folder name", "DIR",
         "folder that keeps the component's stored configuration, config.bin: read at start, written at "
         "exit when the command changed it (default: the folder profile beside host.exe; created when "
         "missing). prefs locks the profile: a second prefs on it is refused (exit status 2), while info, "
         "menu and run go on beside it. A config.bin that held more than the component took in is kept "
         "once as config.bin.damaged-DATE-TIME before it is replaced."},
        {"--library", "file name", "FILE",
         "the track library: UTF-8, tab-separated, the first row names the columns, a location column "
         "holds each track's location (default: no tracks)."},
        {"--component", "file name", "DLL", "the component (default: quillet.dll beside host.exe)"},
        {"--json", nullptr, nullptr,
         "every line printed, on standard output and standard error, is one JSON object with a \"type\" "
         "member; docs/host-command-line.md lists them"},
        {"--help", nullptr, nullptr, "this text (also -h); host.exe COMMAND --help shows one command's part of it"},
        {"-h", nullptr, nullptr, nullptr},
    };
    return options;
}

const host_option* find_host_option(std::string_view word) {
    for (const host_option& option : host_option_table())
        if (word == option.name) return &option;
    return nullptr;
}

void refuse_misplaced_host_option(std::string_view word) {
    // Returns quietly for a word that is no host option, so the caller still has to report it
    // itself.
    if (!find_host_option(word)) return;
    if (word == "--help" || word == "-h")
        throw usage_error(std::string(word) + " goes right after the command: host.exe COMMAND --help");
    throw usage_error(std::string(word) + " goes before the command");
}
