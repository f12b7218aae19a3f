/*
 * Hands each console text, given as pointer and length, to event_output::console.
 */
#include "console_printer.h"

#include "event_output.h"
#include "text_view.h"

void console_printer::print(const char* text, size_t length) { m_output.console(text_view(text, length)); }
