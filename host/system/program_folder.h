#pragma once
// Where the running program's files are: the folder of its executable.
#include <string>

// With its last separator ("C:\Tools\Host\").
std::wstring host_program_folder();
