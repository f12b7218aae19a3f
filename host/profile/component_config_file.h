#pragma once
// A component's stored configuration as the client hands it over: exactly the bytes that its
// write operation produced, given back to its read operation at the next start.
#include <stdexcept>
#include <vector>

#include "sdk/component_client.h"

// A configuration file that cannot be read or written, or a profile of another component; the
// message is one line.
class config_file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void give_config(foobar2000_client& client, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> take_config(foobar2000_client& client);
