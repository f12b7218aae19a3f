/*
 * Redirects standard input to the null device and standard output to standard error for the
 * object's lifetime; the saved handles go back before m_null_device closes as a member.
 */
#include "program_streams.h"

#include <stdexcept>

program_streams::program_streams()
    : m_null_device(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)),
      m_saved_input(GetStdHandle(STD_INPUT_HANDLE)),
      m_saved_output(GetStdHandle(STD_OUTPUT_HANDLE)) {
    if (!m_null_device) throw std::runtime_error("the null device cannot be opened for the programs' input");
    SetStdHandle(STD_INPUT_HANDLE, m_null_device.get());
    // Standard error itself is not replaced, so there is no third handle to save.
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
}

program_streams::~program_streams() {
    SetStdHandle(STD_OUTPUT_HANDLE, m_saved_output);
    SetStdHandle(STD_INPUT_HANDLE, m_saved_input);
}
