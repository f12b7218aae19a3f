#include "runner/threaded_process_callback_quillet.h"

#include <process.h>

#include <cstdio>
#include <exception>

#include "component/display_name.h"
#include "runner/main_thread_callback_quillet.h"
#include "runner/progress_position.h"
#include "runner/worker_count.h"
#include "runner/worker_thread.h"
#include "sdk/main_thread_callback.h"
#include "sdk/popup_message.h"

threaded_process_callback_quillet::threaded_process_callback_quillet(const service_properties& service)
    : m_groups(std::make_shared<group_list>()), m_service(service) {}

void threaded_process_callback_quillet::add_group(metadb_handle_list_cref group) { m_groups->add_item(group); }

void threaded_process_callback_quillet::on_init(HWND) {}

void threaded_process_callback_quillet::run(threaded_process_status& status, abort_callback& abort) {
    if (m_service.path.is_empty()) {
        append_message({"Commandline is empty.\n"});
        return;
    }
    if (m_groups->is_empty()) {
        append_message({"No input items.\n"});
        return;
    }
    // The counters and both pointers must be set before the first thread starts, because the
    // workers use them unchecked.
    m_next_group = 0;
    m_done_count = 0;
    m_group_count = static_cast<uint32_t>(m_groups->get_count());
    m_abort_state = &abort;
    m_progress = &status;

    start_workers(worker_count(m_service.thread_count));
    // run() may not return while a worker lives: each one holds a plain pointer to this job and
    // reaches status and abort through it. An empty slot is a thread that did not start.
    for (unique_handle& thread : m_threads) {
        if (!thread) continue;
        WaitForSingleObject(thread.get(), INFINITE);
        thread.reset();
    }
    // Workers that end on a failure leave groups behind; an abort the user asked for does not
    // need telling.
    if (!abort.is_aborting() && m_next_group < m_group_count) report_groups_not_run();
}

void threaded_process_callback_quillet::report_groups_not_run() noexcept {
    // On a line of its own, also after a message that has no line end.
    const bool own_line = m_messages.is_empty() || m_messages.view().back() == '\n';
    char line[64];
    // Groups not counted as done include the one whose launch failed: with 5 groups and one worker
    // failing on the third, m_done_count is 2 and the line says 3 of 5.
    std::snprintf(line, sizeof line, "%s%lu of %lu groups were not run.\n", own_line ? "" : "\n",
                  static_cast<unsigned long>(m_group_count - m_done_count), static_cast<unsigned long>(m_group_count));
    append_message({line});
}

void threaded_process_callback_quillet::start_workers(uint32_t count) {
    try {
        m_threads.clear();
        // The slots exist before any thread does, so running out of memory here leaves no running
        // thread without an owner.
        m_threads.resize(count);
        for (unique_handle& thread : m_threads) {
            const uintptr_t handle = _beginthreadex(nullptr, 0, worker_thread, this, 0, nullptr);
            if (handle == 0) {
                append_message({"_beginthreadex error!\n"});
                return;
            }
            thread.reset(reinterpret_cast<HANDLE>(handle));
        }
    } catch (const std::exception& error) {
        append_message({error.what()});
    }
}

bool threaded_process_callback_quillet::take_group(uint32_t& index) {
    critical_section_scope lock(m_take_lock);
    if (m_next_group >= m_groups->get_count()) return false;
    index = m_next_group++;
    return true;
}

void threaded_process_callback_quillet::count_done() {
    critical_section_scope lock(m_progress_lock);
    ++m_done_count;
    m_progress->set_progress(progress_position(m_done_count, m_group_count));
}

void threaded_process_callback_quillet::append_message(std::initializer_list<std::string_view> pieces) noexcept {
    critical_section_scope lock(m_progress_lock);
    try {
        for (std::string_view piece : pieces) m_messages += piece;
    } catch (...) {
    }
}

void threaded_process_callback_quillet::on_done(HWND, bool) {
    // Without wait_process the programs may still be writing to the tracks when the run ends, so
    // there is no reload then.
    if (m_service.reload_info && m_service.wait_process) {
        const main_thread_callback::ptr reload = fb2k_service_new<main_thread_callback_quillet>(m_groups);
        standard_api_create_t<main_thread_callback_manager>()->add_callback(reload);
    }
    if (!m_messages.is_empty()) popup_message::g_show(m_messages, display_name, popup_message::icon_information);
}
