#pragma once
// The folder of the host's executable, where the launched programs start.
#include <string_view>

// Makes it the process's current directory (the launched programs inherit it). Main thread.
void enter_host_program_folder();

// The folder part of a program's full path: up to and including its last backslash, slash,
// vertical bar or colon; empty when it has none of them.
std::string_view program_folder(std::string_view program_path);
