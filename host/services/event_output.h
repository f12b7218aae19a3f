#pragma once
// What the host shows, as lines on standard output that scripts and tests can read:
// "console: TEXT", "popup: TITLE: TEXT", "reload: N: LOCATION | LOCATION". A line end inside
// a text is written as the two characters \n, so that every event stays one line.
// Failures that reach the host from a component go to standard error as "host: TEXT".
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class event_output {
public:
    // host.exe prints the event lines, a test host captures them; failures are printed by both
    // and captured by a test host.
    enum class sink { standard_streams, capture };
    explicit event_output(sink where) : m_sink(where) {}

    void console(std::string_view text);
    void popup(std::string_view title, std::string_view text);
    void reload(const std::vector<std::string>& locations);
    void failure(std::string_view text);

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

    // Captured event lines (not the failures) since the last call.
    std::vector<std::string> take_lines();
    std::vector<std::string> take_failures();

private:
    void emit(std::string line);

    const sink m_sink;
    std::atomic<bool> m_had_failures{false};
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_failures;
};

// \r\n, \r and \n each become the two characters \n.
std::string escape_line_ends(std::string_view text);
