#pragma once
// One run of a service: the groups to process, the workers that launch one program per group,
// and the messages that the run collects for the user.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "config/service_properties.h"
#include "runner/critical_section.h"
#include "runner/group_list.h"
#include "runner/live_instances.h"
#include "runner/unique_handle.h"
#include "sdk/threaded_process.h"

class threaded_process_callback_quillet : public threaded_process_callback COUNTED_FOR_TESTS(
                                              threaded_process_callback_quillet) {
public:
    // The job keeps its own copy of the record, and no place in the list: the user may edit, move
    // or remove the service in the list while the run goes on.
    explicit threaded_process_callback_quillet(const service_properties& service);

    // Main thread, before the job is handed to the host. Copies the group, so the caller may
    // empty and reuse its own list.
    void add_group(metadb_handle_list_cref group);

    void on_init(HWND dialog) override;
    void run(threaded_process_status& status, abort_callback& abort) override;
    void on_done(HWND dialog, bool was_aborted) override;

    // What the workers share while the run goes on.
    const service_properties& service() const { return m_service; }
    const group_list& groups() const { return *m_groups; }
    // The next group that nobody has taken yet; false when none is left.
    bool take_group(uint32_t& index);
    abort_callback& abort_state() const { return *m_abort_state; }
    // A launched group has been handled: counts it and moves the progress bar.
    void count_done();
    // Appends the pieces as one text; a failure to append is dropped.
    void append_message(std::initializer_list<std::string_view> pieces) noexcept;

private:
    void start_workers(uint32_t count);
    // One line saying how many groups did not run, after the failures that explain why.
    void report_groups_not_run() noexcept;

    group_list_ptr m_groups;
    uint32_t m_next_group = 0;
    service_properties m_service;  // what every setting of the run is read from
    uint32_t m_group_count = 0;
    uint32_t m_done_count = 0;
    abort_callback* m_abort_state = nullptr;
    threaded_process_status* m_progress = nullptr;
    std::vector<unique_handle> m_threads;
    critical_section m_take_lock;
    critical_section m_progress_lock;
    pfc::string8 m_messages;
};
