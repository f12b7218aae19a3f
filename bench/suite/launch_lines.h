#pragma once
// The program that the launching benchmarks start and the command lines that a run of it over
// the generated library makes, one per album: what both the component and the bare launchers
// start.
#include <string>
#include <vector>

// exit_at_once.exe, beside this program, in UTF-8.
std::string exit_at_once_path();
// The program, then the album's ten quoted paths, as %path_group% gives them.
std::vector<std::wstring> exit_at_once_command_lines(const std::string& program, size_t album_count);
