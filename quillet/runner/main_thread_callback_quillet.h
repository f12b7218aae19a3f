#pragma once
// Has the host re-read the info of every track of a finished run, one request per group.
#include "runner/group_list.h"
#include "runner/live_instances.h"
#include "sdk/main_thread_callback.h"

class main_thread_callback_quillet : public main_thread_callback COUNTED_FOR_TESTS(main_thread_callback_quillet) {
public:
    // Holds its own share of the run's groups: the job may be gone before the host runs this.
    explicit main_thread_callback_quillet(group_list_ptr groups);

    void callback_run() override;

private:
    group_list_ptr m_groups;
};
