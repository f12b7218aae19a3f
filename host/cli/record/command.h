#pragma once
// host.exe's commands. Each command file registers its command with a static registrar:
//   static const command_registrar registrar({"info", "info", "Shows ...", &run_info});
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class command_record;
class host_session;

// A wrong command line or a bad input file: one line on standard error, exit status 2.
class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct command {
    const char* name;
    const char* usage;        // the command's part of the command line, such as "run SEL [--tracks ROWS]"
    const char* description;  // lines for --help, each ending in \n
    // Runs the command, noting in record what it was asked and what it did; the host waits until
    // it is idle afterwards.
    void (*run)(host_session& session, command_record& record, const std::vector<std::string>& arguments);
    // Whether the command may change the stored configuration: it then holds the profile.
    bool may_change_configuration = false;
};

class command_registrar {
public:
    explicit command_registrar(const command& registered);
};

// Every registered command, ordered by name.
std::vector<command> registered_commands();
const command* find_command(std::string_view name);

// An option of host.exe itself, given before the command. The table of them is the one source
// of the options' part of --help.
struct host_option {
    std::string_view name;
    const char* value_name;   // what its value names ("file name"), or nullptr for a switch
    const char* placeholder;  // its value in the usage line ("DIR"), or nullptr for a switch
    const char* help;         // its text in --help, one paragraph; nullptr for -h, which --help's names
};
// Every option, in the order that --help shows them.
const std::vector<host_option>& host_option_table();
// nullptr when word is none (--help and -h are).
const host_option* find_host_option(std::string_view word);
// A usage error that says where the option goes when word, met among a command's own
// arguments, is one of host.exe's options.
void refuse_misplaced_host_option(std::string_view word);
