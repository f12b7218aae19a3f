/*
 * Formats what the host and its component report and sends it along one of two paths. Event lines
 * pass through emit, which captures them or writes them to standard output; failures, warnings and
 * notices pass through write_standard_error, under a lock of its own. A refused write on either
 * path ends in lose_lines, whose single flag also stops later event lines to standard output,
 * while standard error goes on being tried.
 */
#include "event_output.h"

#include <algorithm>

#include "standard_stream.h"

// A backslash is not doubled, so a path keeps its look, but the escaping cannot be undone with
// certainty.
std::string escape_printed_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Only JSON carries kind: a plain failure, warning or notice looks the same. JSON gets the text
// unescaped, since json_object does its own quoting.
std::string standard_error_line(bool json, std::string_view kind, std::string_view text) {
    if (json) return json_object().text("type", kind).text("text", text).line() + "\n";
    return "host: " + escape_printed_text(text) + "\n";
}

void event_output::console(std::string_view text) {
    // Set before the write, so that a report counts even when its line is lost.
    m_had_reports = true;
    emit(json() ? json_object().text("type", "console").text("text", text).line()
                : "console: " + escape_printed_text(text));
}

void event_output::popup(std::string_view title, std::string_view text, std::string_view icon) {
    m_had_reports = true;
    // The plain line names an icon after the title only when it is not the plain window's.
    const std::string shown_icon = icon == "information" ? "" : " (" + std::string(icon) + " icon)";
    emit(json() ? json_object().text("type", "popup").text("title", title).text("text", text).text("icon", icon).line()
                : "popup: " + escape_printed_text(title) + shown_icon + ": " + escape_printed_text(text));
}

// Two locations a and b give "reload: 2: a | b"; an empty list gives "reload: 0:".
void event_output::reload(const std::vector<std::string>& locations) {
    if (json()) {
        emit(json_object().text("type", "reload").texts("locations", locations).line());
        return;
    }
    std::string line = "reload: " + std::to_string(locations.size()) + ":";
    for (size_t i = 0; i < locations.size(); ++i) line += (i ? " | " : " ") + escape_printed_text(locations[i]);
    emit(std::move(line));
}

void event_output::failure(std::string_view text) {
    m_had_failures = true;
    to_standard_error("error", text);
    // Taken only after to_standard_error has released the same lock; holding it across that call
    // would deadlock, as the mutex is not recursive.
    std::lock_guard guard(m_error_lock);
    if (m_sink == sink::capture) m_failures.push_back(escape_printed_text(text));
}

void event_output::warning(std::string_view text) { to_standard_error("warning", text); }

void event_output::notice(std::string_view text) { to_standard_error("notice", text); }

void event_output::print(std::string_view plain_lines, const json_object& object) {
    bool written = true;
    if (json()) {
        written = emit(object.line());
    } else {
        // "a\nb\n" is emitted as "a" and "b". Without a last line feed, find answers npos and both
        // min calls keep the cut inside the text. Empty plain_lines write nothing and count as
        // written.
        while (written && !plain_lines.empty()) {
            const size_t end = std::min(plain_lines.find('\n'), plain_lines.size());
            written = emit(std::string(plain_lines.substr(0, end)));
            plain_lines.remove_prefix(std::min(end + 1, plain_lines.size()));
        }
    }
    if (written) return;
    // emit also refuses a line because standard error failed earlier; standard output then has no
    // failure to name, and the message takes standard error's.
    const auto why = standard_stream::output().failure();
    throw output_error(why ? "cannot write the output: " + *why
                           : "cannot write standard error: " + standard_stream::error().failure().value_or("unknown error"));
}

void event_output::program_line(std::string_view text) {
    write_standard_error(json() ? json_object().text("type", "program").text("text", text).line() + "\n"
                                : std::string(text) + "\n");
}

void event_output::to_standard_error(std::string_view kind, std::string_view text) {
    write_standard_error(standard_error_line(json(), kind, text));
}

void event_output::write_standard_error(const std::string& line) {
    bool written;
    {
        std::lock_guard guard(m_error_lock);
        // Printed by a test host as well, so that a failure nobody asked for is still seen.
        written = standard_stream::error().write(line);
    }
    // Outside the block, so that the action run by lose_lines may itself report a failure or
    // notice without waiting for m_error_lock.
    if (!written) lose_lines();
}

bool event_output::emit(std::string line) {
    {
        std::lock_guard guard(m_lock);
        // A captured line has no line feed and is accepted even after standard error has failed.
        if (m_sink == sink::capture) {
            m_lines.push_back(std::move(line));
            return true;
        }
        // The command's lines end with the first one lost, on either stream.
        line += '\n';
        if (!m_lost_lines && standard_stream::output().write(line)) return true;
    }
    lose_lines();
    return false;
}

void event_output::lose_lines() {
    // The exchange lets just one thread see false, so the action runs once. The flag is already
    // set by then, so a line lost inside the action does not start it again.
    if (!m_lost_lines.exchange(true) && m_when_lines_lost) m_when_lines_lost();
}

std::vector<std::string> event_output::take_lines() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_lines, {});
}

std::vector<std::string> event_output::take_failures() {
    std::lock_guard guard(m_error_lock);
    return std::exchange(m_failures, {});
}
