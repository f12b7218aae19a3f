#pragma once
// The host console: every text becomes one "console: TEXT" event line.
#include "sdk/console.h"

class event_output;

class console_printer : public console_receiver {
public:
    explicit console_printer(event_output& output) : m_output(output) {}
    void print(const char* text, size_t length) override;

private:
    event_output& m_output;
};
