#pragma once
// The host's message windows, shown as "popup: TITLE: TEXT" event lines so that a run never
// stops for a user to close them. A window with another icon than the information icon has
// "(error icon)" or "(question icon)" after its title.
#include "sdk/popup_message.h"

class event_output;

class popup_printer : public popup_message {
public:
    explicit popup_printer(event_output& output) : m_output(output) {}
    void show_ex(const char* message, size_t message_length, const char* title, size_t title_length,
                 t_icon icon) override;

private:
    event_output& m_output;
};
