// Run-time signals become a structured exception, so that the host's crash handler sees them
// as a crash of this component instead of a silent exit or a message box of the run-time.
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr DWORD signal_exception_code = 0x6F8E1DC8;

void raise_signal_exception(int signal_number) {
    const ULONG_PTR argument = static_cast<ULONG_PTR>(signal_number);
    RaiseException(signal_exception_code, EXCEPTION_NONCONTINUABLE, 1, &argument);
}

// The run-time we link (msvcrt.dll) may not have the switch; newer ones do.
void turn_off_abort_report() {
    using set_abort_behavior_function = unsigned(__cdecl*)(unsigned flags, unsigned mask);
    HMODULE runtime = GetModuleHandleW(L"msvcrt.dll");
    FARPROC found = runtime ? GetProcAddress(runtime, "_set_abort_behavior") : nullptr;
    if (!found) return;
    auto set_abort_behavior = reinterpret_cast<set_abort_behavior_function>(reinterpret_cast<void (*)()>(found));
    set_abort_behavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
}

struct signal_routing {
    signal_routing() {
        for (int signal_number : {SIGINT, SIGTERM, SIGBREAK, SIGABRT})
            std::signal(signal_number, raise_signal_exception);
        turn_off_abort_report();
    }
} g_signal_routing;

}  // namespace
