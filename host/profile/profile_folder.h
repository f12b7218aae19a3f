#pragma once
// The profile folder as Windows reads its name: full and normal, as GetFullPathNameW makes it
// (the current folder in front of a relative name, ".." resolved, trailing spaces and dots of
// the last name dropped), so that config.bin, config.component and config.lock are named from
// one form and lie in the folder that was made.
#include <string>

// The normal form of the folder given, in the user's separator style (forward slashes where the
// user wrote only those), without a separator at its end unless it is a root. Throws
// config_file_error for a name that is none.
std::wstring normal_profile_folder(const std::wstring& given);

// Makes folder, a normal form, and every folder above it that is missing. Throws
// config_file_error that says why it cannot: the profile is a file, a file is in the way, a name
// that is not valid, no such drive or share, or the system's answer.
void make_profile_folder(const std::wstring& folder);
