/*
 * Saves the three standard handles, then points input at the null device and both output and error
 * at one target, and puts the saved ones back on destruction.
 */
#include "program_streams.h"

#include <stdexcept>

#include "event_output.h"

program_streams::program_streams(event_output& output)
    : m_null_device(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)),
      m_saved_input(GetStdHandle(STD_INPUT_HANDLE)),
      m_saved_output(GetStdHandle(STD_OUTPUT_HANDLE)),
      m_saved_error(GetStdHandle(STD_ERROR_HANDLE)) {
    // Thrown before the first SetStdHandle: a constructor that throws gets no destructor call, so
    // nothing would put the handles back.
    if (!m_null_device) throw std::runtime_error("the null device cannot be opened for the programs' input");
    if (output.json())
        m_pipe = std::make_unique<program_output_pipe>([&output](std::string_view line) { output.program_line(line); });
    const HANDLE programs_output = m_pipe ? m_pipe->writing_end() : m_saved_error;
    SetStdHandle(STD_INPUT_HANDLE, m_null_device.get());
    SetStdHandle(STD_OUTPUT_HANDLE, programs_output);
    SetStdHandle(STD_ERROR_HANDLE, programs_output);
}

program_streams::~program_streams() {
    // Put back before the members close the null device and the pipe, so that no standard handle
    // names a closed one.
    SetStdHandle(STD_ERROR_HANDLE, m_saved_error);
    SetStdHandle(STD_OUTPUT_HANDLE, m_saved_output);
    SetStdHandle(STD_INPUT_HANDLE, m_saved_input);
}
