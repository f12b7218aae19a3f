/*
 * Turns host events into single lines and either prints them or stores them for a test host.
 * Console, popup and reload events go through emit(), while failures take their own path to
 * standard error; one lock covers both.
 */
#include "event_output.h"

#include <cstdio>

std::string escape_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // Skips the \n of a pair, so \r\n gives one escape while \n\r gives two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

void event_output::console(std::string_view text) { emit("console: " + escape_line_ends(text)); }

void event_output::popup(std::string_view title, std::string_view text) {
    emit("popup: " + escape_line_ends(title) + ": " + escape_line_ends(text));
}

void event_output::reload(const std::vector<std::string>& locations) {
    std::string line = "reload: " + std::to_string(locations.size()) + ":";
    // Two locations a and b give "reload: 2: a | b"; an empty list gives "reload: 0:".
    for (size_t i = 0; i < locations.size(); ++i) line += (i ? " | " : " ") + escape_line_ends(locations[i]);
    emit(std::move(line));
}

void event_output::failure(std::string_view text) {
    std::string line = escape_line_ends(text);
    // Atomic, so had_failures() can read it without the lock.
    m_had_failures = true;
    std::lock_guard guard(m_lock);
    // Printed by a test host as well, so that a failure nobody asked for is still seen.
    std::fprintf(stderr, "host: %s\n", line.c_str());
    std::fflush(stderr);
    if (m_sink == sink::capture) m_failures.push_back(std::move(line));
}

void event_output::emit(std::string line) {
    std::lock_guard guard(m_lock);
    if (m_sink == sink::capture) {
        m_lines.push_back(std::move(line));
    } else {
        line += '\n';
        // The line and its end go out in one write under the lock, so lines from different threads
        // do not mix.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

std::vector<std::string> event_output::take_lines() {
    std::lock_guard guard(m_lock);
    // Leaves an empty list behind, so each line is handed out once.
    return std::exchange(m_lines, {});
}

std::vector<std::string> event_output::take_failures() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_failures, {});
}
