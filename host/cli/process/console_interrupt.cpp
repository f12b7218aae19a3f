#include "console_interrupt.h"

#include <windows.h>

#include <mutex>
#include <utility>

#include "owned_handle.h"

namespace {

struct interrupt_state {
    std::mutex lock;  // guards what follows; held while a response acts
    bool command_over = false;
    unsigned count = 0;  // interrupts since the handler was installed
    unsigned given = 0;  // of those, the ones that a response has had
    bool interrupted = false;
    // of the response in force, or of the last one once it has gone
    console_interrupt_response::outcome counts_as = console_interrupt_response::outcome::interrupted;
    std::function<void(unsigned)> action;
    unsigned given_to_action = 0;
    // Set once the command has ended, when a handler's thread may still be waiting on it.
    owned_handle command_ended{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Never destroyed: a handler's thread may still run, take the lock and wait on the event while
// the main thread returns from main and the static objects go.
interrupt_state& state() {
    static interrupt_state& shared = *new interrupt_state;
    return shared;
}

// An interrupt that comes while no response is set waits for the next one (a run interrupted
// while the library loads is aborted as soon as it starts), or for the end of the command.
void give_interrupts(interrupt_state& s) {
    if (!s.action) return;
    while (s.given < s.count) {
        ++s.given;
        if (s.counts_as == console_interrupt_response::outcome::interrupted) s.interrupted = true;
        s.action(++s.given_to_action);
    }
}

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    interrupt_state& s = state();
    {
        std::lock_guard guard(s.lock);
        if (s.command_over) return TRUE;
        ++s.count;
        give_interrupts(s);
    }
    if (event == CTRL_CLOSE_EVENT) WaitForSingleObject(s.command_ended.get(), INFINITE);
    return TRUE;
}

}  // namespace

console_interrupt::console_interrupt() { SetConsoleCtrlHandler(on_console_event, TRUE); }

console_interrupt::~console_interrupt() {
    interrupt_state& s = state();
    std::lock_guard guard(s.lock);
    s.command_over = true;
    SetEvent(s.command_ended.get());
}

bool console_interrupt::interrupted() {
    interrupt_state& s = state();
    std::lock_guard guard(s.lock);
    return s.interrupted || (s.given < s.count && s.counts_as == console_interrupt_response::outcome::interrupted);
}

console_interrupt_response::console_interrupt_response(outcome counts_as, std::function<void(unsigned)> action) {
    interrupt_state& s = state();
    std::lock_guard guard(s.lock);
    s.counts_as = counts_as;
    s.action = std::move(action);
    s.given_to_action = 0;
    give_interrupts(s);
}

void console_interrupt_response::count_as(outcome counts_as) const {
    interrupt_state& s = state();
    std::lock_guard guard(s.lock);
    s.counts_as = counts_as;
    if (counts_as == outcome::interrupted && s.given_to_action > 0) s.interrupted = true;
}

console_interrupt_response::~console_interrupt_response() {
    interrupt_state& s = state();
    std::lock_guard guard(s.lock);
    s.action = nullptr;
}
