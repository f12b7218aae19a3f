#pragma once
// A library file that is missing or malformed; the message is one line. Below everything that
// reads a library, which all throw it.
#include <stdexcept>

class library_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
