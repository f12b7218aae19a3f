#include "runner/worker_thread.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <vector>

#include "runner/expand_command_line.h"
#include "runner/launch_text.h"
#include "runner/threaded_process_callback_quillet.h"
#include "runner/unique_handle.h"

namespace {

constexpr const char* titleformat_compile_error = "Titleformat compile error!";

struct launched_program {
    unique_handle process;
    unique_handle thread;
};

// Starts the program; false (and the failure recorded) when it cannot be started.
bool launch(threaded_process_callback_quillet& job, const pfc::string8& command_line, launched_program& program) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Without this flag CreateProcessW ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = job.service().minimize_window ? SW_MINIMIZE : SW_SHOW;
    PROCESS_INFORMATION created = {};
    // CreateProcessW may write into its command line, so it needs a buffer of its own that can be
    // modified.
    std::optional<std::vector<wchar_t>> launch_text = make_launch_text(command_line.view());
    if (!launch_text || !CreateProcessW(nullptr, launch_text->data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                        nullptr, nullptr, &startup, &created)) {
        // Appended, not replacing: what other groups reported before must not be lost.
        const std::string why = launch_text ? std::string() : launch_text_too_long(command_line.view());
        job.append_message({"Failed to execute service!\n", "Commandline: ", command_line.view(), "\n", why});
        return false;
    }
    program.process.reset(created.hProcess);
    program.thread.reset(created.hThread);
    return true;
}

void wait_and_check(threaded_process_callback_quillet& job, const pfc::string8& command_line,
                    const unique_handle& process) {
    // The wait does not watch for an abort; one requested meanwhile takes effect at the next
    // check() in process_groups().
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    if (exit_code != 0 && exit_code != STILL_ACTIVE) {
        job.append_message(
            {job.service().label.view(), " returned error code.\n", "Commandline: ", command_line.view(), "\n"});
    }
}

void process_groups(threaded_process_callback_quillet& job) {
    titleformat_object::ptr script;
    if (!compile_command_line(script, job.service().path)) throw pfc::exception(titleformat_compile_error);
    uint32_t index;
    while (job.take_group(index)) {
        job.abort_state().check();
        const metadb_handle_list_t group = job.groups()[index];
        pfc::string8 command_line;
        if (!expand_command_line(script, group, index, command_line)) throw pfc::exception(titleformat_compile_error);
        launched_program program;
        if (!launch(job, command_line, program)) return;
        if (job.service().wait_process) wait_and_check(job, command_line, program.process);
        program.thread.reset();
        program.process.reset();
        job.count_done();
    }
}

}  // namespace

unsigned __stdcall worker_thread(void* job_pointer) {
    auto& job = *static_cast<threaded_process_callback_quillet*>(job_pointer);
    // An exception that left the thread procedure would end the whole host process, so every kind
    // is caught here.
    try {
        process_groups(job);
    } catch (const exception_aborted&) {
    } catch (const std::exception& error) {
        job.append_message({error.what()});
    } catch (...) {
    }
    return 0;
}
