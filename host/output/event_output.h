#pragma once
// What the host shows, as lines on standard output that scripts and tests can read:
// "console: TEXT", "popup: TITLE: TEXT", "reload: N: LOCATION | LOCATION", and the lines of a
// command of its own (menu, info, the page's state). A tab, carriage return or line feed inside
// a text is written as \t, \r or \n, so that every text stays on its line and in its cell.
// With the JSON format every line is one JSON object instead, the texts as they are.
// Failures that reach the host from a component, and warnings, go to standard error as
// "host: TEXT". Every write is checked (standard_stream): once one has failed, nothing more is
// written on that stream.
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json_line.h"

// A command's own output that could not be written: thrown by print, so that the command ends
// where its output broke off. The message is "cannot write the output: WHY".
class output_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class event_output {
public:
    // host.exe prints the event lines, a test host captures them; failures are printed by both
    // and captured by a test host.
    enum class sink { standard_streams, capture };
    enum class format { plain, json };
    explicit event_output(sink where) : m_sink(where) {}

    void set_format(format chosen) { m_format = chosen; }
    bool json() const { return m_format == format::json; }

    void console(std::string_view text);
    // icon: "information" (the plain message window), "error" or "question".
    void popup(std::string_view title, std::string_view text, std::string_view icon = "information");
    void reload(const std::vector<std::string>& locations);
    void failure(std::string_view text);
    // Something the user should know that does not make the command fail.
    void warning(std::string_view text);
    // What the host is doing, when it would otherwise seem to hang.
    void notice(std::string_view text);
    // A line that a program of a run wrote, given on to standard error: with JSON as
    // {"type":"program","text":TEXT}, else as it is.
    void program_line(std::string_view text);
    // A command's own output: plain_lines (already escaped, each ending in \n), or object. Throws
    // output_error when standard output cannot take it.
    void print(std::string_view plain_lines, const json_object& object);

    // Runs work; what it throws is reported as a failure "WHAT: reason" instead of passing on.
    template <class F>
    void guarded(const char* what, F&& work) noexcept {
        try {
            work();
        } catch (const std::exception& error) {
            failure(std::string(what) + ": " + error.what());
        } catch (...) {
            failure(std::string(what) + ": unknown error");
        }
    }

    // Whether any failure was reported since the output was made.
    bool had_failures() const { return m_had_failures; }
    // Whether a component told the user something: a popup or a console line.
    bool had_reports() const { return m_had_reports; }
    // Whether a line could not be written, on either stream (standard_stream says why).
    bool lost_lines() const { return m_lost_lines; }
    // What to do, once, when the first line is lost: on the thread that wrote it, with none of the
    // output's locks held. Set before the output is used from more than one thread.
    void when_lines_lost(std::function<void()> action) { m_when_lines_lost = std::move(action); }

    // Captured event lines (not the failures) since the last call.
    std::vector<std::string> take_lines();
    std::vector<std::string> take_failures();

private:
    // Answers whether the line was written (or captured). Every line refused once one was lost.
    bool emit(std::string line);
    void to_standard_error(std::string_view kind, std::string_view text);
    void write_standard_error(const std::string& line);
    void lose_lines();

    const sink m_sink;
    format m_format = format::plain;
    std::atomic<bool> m_had_failures{false};
    std::atomic<bool> m_had_reports{false};
    std::atomic<bool> m_lost_lines{false};
    std::function<void()> m_when_lines_lost;
    std::mutex m_lock;  // the event lines
    std::vector<std::string> m_lines;
    // Standard error's lines apart: a notice (an interrupt's) must not wait while standard
    // output is blocked by a reader that does not read.
    std::mutex m_error_lock;
    std::vector<std::string> m_failures;
};

// Tab, carriage return and line feed each become two characters: \t, \r, \n.
std::string escape_printed_text(std::string_view text);

// The line "host: TEXT", or with --json {"type":KIND,"text":TEXT}, for standard error.
std::string standard_error_line(bool json, std::string_view kind, std::string_view text);
