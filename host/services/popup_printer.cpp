#include "popup_printer.h"

#include <string>

#include "event_output.h"
#include "text_view.h"

void popup_printer::show_ex(const char* message, size_t message_length, const char* title, size_t title_length,
                            t_icon icon) {
    // A message window with the error or question icon says so after its title; the plain one
    // (the information icon) shows the title alone.
    std::string shown_title(text_view(title, title_length));
    if (icon == icon_error) shown_title += " (error icon)";
    if (icon == icon_query) shown_title += " (question icon)";
    m_output.popup(shown_title, text_view(message, message_length));
}
