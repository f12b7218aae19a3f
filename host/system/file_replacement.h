#pragma once
// Writing a whole file so that its readers find either what it held or what it holds now, never
// a part: the bytes go into a temporary beside it (its name with ".new", so that a host that
// ended while writing leaves a file that says what it is), which is then renamed over it.
#include <string>
#include <string_view>

// The temporary under which path's next content is written.
std::wstring temporary_of(const std::wstring& path);

enum class existing_file { replace, keep };

// Throws file_error; a failure at any point, a full disk included, leaves path as it was and no
// temporary behind. A file held open by a program that does not share it is waited for a
// while. With existing_file::keep, answers false, having written nothing, when path exists.
bool write_whole_file(const std::wstring& path, std::string_view bytes,
                      existing_file existing = existing_file::replace);
