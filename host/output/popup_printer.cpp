/*
 * Passes a message window on to event_output::popup, title first; an icon other than icon_error
 * and icon_query counts as "information".
 */
#include "popup_printer.h"

#include <string>

#include "event_output.h"
#include "text_view.h"

void popup_printer::show_ex(const char* message, size_t message_length, const char* title, size_t title_length,
                            t_icon icon) {
    const char* icon_name = icon == icon_error ? "error" : icon == icon_query ? "question" : "information";
    m_output.popup(text_view(title, title_length), text_view(message, message_length), icon_name);
}
