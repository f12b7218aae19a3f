#pragma once
// The files of a component's stored configuration: config.bin holds exactly the bytes that the
// client's write operation produced, handed back to its read operation at the next start.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/component_client.h"

// A configuration file that cannot be read or written, or a profile of another component; the
// message is one line.
class config_file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// nullopt when there is no such file.
std::optional<std::vector<unsigned char>> read_config_file(const std::wstring& path);
enum class existing_file { replace, keep };
// Writes a temporary file beside path and renames it to path, so that a failure at any point,
// a full disk included, leaves path as it was and no part of a file behind. what begins the
// message of the config_file_error thrown. With existing_file::keep, answers false, having
// written nothing, when path exists.
bool write_config_file(const std::wstring& path, const std::vector<unsigned char>& bytes,
                       existing_file existing = existing_file::replace,
                       const char* what = "cannot write the configuration");

void give_config(foobar2000_client& client, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> take_config(foobar2000_client& client);
