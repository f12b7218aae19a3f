/*
 * Keeps the commands that registrars add in one table and looks words up in it or in the fixed
 * list of host options. Registration has to be over before the first lookup, since find_command
 * returns a pointer into the table and a later registration could move its elements.
 */
#include "command.h"

#include <algorithm>

namespace {
std::vector<command>& command_table() {
    static std::vector<command> table;  // filled during static initialisation, whatever the order of units
    return table;
}
}  // namespace

command_registrar::command_registrar(const command& registered) { command_table().push_back(registered); }

std::vector<command> registered_commands() {
    std::vector<command> sorted = command_table();
    // string_view compares the characters; two const char pointers would compare by address.
    std::sort(sorted.begin(), sorted.end(),
              [](const command& a, const command& b) { return std::string_view(a.name) < b.name; });
    return sorted;
}

const command* find_command(std::string_view name) {
    // With two commands of one name, the first registered wins.
    for (const command& c : command_table())
        if (name == c.name) return &c;
    return nullptr;
}

const host_option* find_host_option(std::string_view word) {
    static const host_option options[] = {
        {"--profile", "folder name"}, {"--library", "file name"}, {"--component", "file name"},
        {"--json", nullptr},          {"--help", nullptr},        {"-h", nullptr},
    };
    for (const host_option& option : options)
        if (word == option.name) return &option;
    return nullptr;
}

void refuse_misplaced_host_option(std::string_view word) {
    if (!find_host_option(word)) return;
    if (word == "--help" || word == "-h")
        throw usage_error(std::string(word) + " goes right after the command: host.exe COMMAND --help");
    throw usage_error(std::string(word) + " goes before the command");
}
