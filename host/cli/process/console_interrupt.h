#pragma once
// Ctrl+C, Ctrl+Break and closing the console. The command under way ends as its user would end
// it (the page's window closed, the run's Abort pressed), never by the process being killed in
// the middle of a save or of a program's start. Windows calls the handler on a thread of its
// own: it only counts and hands each interrupt to the command's response.
#include <functional>

class console_interrupt {
public:
    // Installs the handler (main thread); from here on an interrupt does not end the process.
    console_interrupt();
    // Ends the command's part. A console being closed is held until then: once its handler
    // returns, the system ends the process, and the command must have ended first. The handler
    // stays until the process ends and lets later interrupts pass without effect: the command's
    // work is done, and the system's own handler would end the process with a status of its own.
    ~console_interrupt();
    console_interrupt(const console_interrupt&) = delete;
    console_interrupt& operator=(const console_interrupt&) = delete;

    // Whether an interrupt came that no response took as an ordinary end of its command. One that
    // comes after the command's response has gone finds the command's work done, and counts as
    // that response counted its own.
    static bool interrupted();
};

// What the running command does at an interrupt, while this lives. The action gets the
// interrupt's number (1 for the first) and runs on the handler's thread with a lock held, so
// it only does what is safe there: post a message, set an abort state, print a notice.
// Interrupts that came before the response was made are given to it at once.
class console_interrupt_response {
public:
    enum class outcome { interrupted, ordinary_end };
    console_interrupt_response(outcome counts_as, std::function<void(unsigned interrupt_number)> action);
    // The command's own word, once it knows what its interrupts cost: prefs ends ordinarily unless
    // one of them left an action undone. An interrupt once counted as one stays one.
    void count_as(outcome counts_as) const;
    ~console_interrupt_response();
    console_interrupt_response(const console_interrupt_response&) = delete;
    console_interrupt_response& operator=(const console_interrupt_response&) = delete;
};
