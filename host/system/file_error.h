#pragma once
// A file that cannot be opened, read or written. The message is one line, "PATH: problem", in the
// words of file_messages; the caller may put in front what it was doing.
#include <stdexcept>

class file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
