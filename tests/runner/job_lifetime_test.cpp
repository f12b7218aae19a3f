// Who holds a run's job and its groups, and for how long.
#include "run_fixture.h"
#include "runner/group_list.h"
#include "runner/main_thread_callback_quillet.h"
#include "runner/threaded_process_callback_quillet.h"
#include "test_host.h"

namespace {

// Three tracks are enough for groups of different sizes, so a mixed-up group shows in its length
// as well as in its locations.
const char* const library =
    "location\tartist\n"
    "file://C:\\Music\\1.flac\tAnn\n"
    "file://C:\\Music\\2.flac\tBob\n"
    "file://C:\\Music\\3.flac\tCid\n";

// Both flags are set so that a finished job asks for a reload. The path is never run, because
// these tests call the job's methods directly.
service_properties reloading_service() {
    service_properties service;
    service.path = "unused";
    service.wait_process = 1;
    service.reload_info = 1;
    return service;
}

class job_lifetime : public run_fixture {};

// Reuses one local list for two groups. If the job kept a reference to it, both groups would end
// up holding track 2.
TEST_F(job_lifetime, a_job_never_handed_over_frees_its_groups_and_keeps_copies_of_them) {
    test_host::set_library(library);
    auto job = fb2k_service_new<threaded_process_callback_quillet>(reloading_service());
    metadb_handle_list_t group = test_host::tracks({0, 1});
    job->add_group(group);
    group.remove_all();
    group.add_item(test_host::tracks({2})[0]);
    job->add_group(group);

    ASSERT_EQ(job->groups().get_count(), 2u);
    EXPECT_EQ(job->groups()[0].vector(), test_host::tracks({0, 1}).vector());
    EXPECT_EQ(job->groups()[1].vector(), test_host::tracks({2}).vector());
    // Both groups live in one group_list, so the count is 1 and not 2.
    EXPECT_EQ(live_instances<group_list>::alive(), 1);
    // Gives up the last reference, after which neither the job nor its list may remain.
    job.release();
    EXPECT_EQ(live_instances<threaded_process_callback_quillet>::alive(), 0);
    EXPECT_EQ(live_instances<group_list>::alive(), 0);
}

TEST_F(job_lifetime, the_groups_outlive_the_job_while_the_reload_waits_in_the_queue) {
    test_host::set_library(library);
    auto job = fb2k_service_new<threaded_process_callback_quillet>(reloading_service());
    job->add_group(test_host::tracks({0}));
    job->add_group(test_host::tracks({1, 2}));
    // Called directly in place of a real run; it queues the main-thread callback that asks for the
    // reload.
    job->on_done(nullptr, false);
    job.release();

    // Checked before the queue runs: the job is already gone, and the waiting callback has to keep
    // the list alive by itself. Moving these checks below wait_idle would miss that moment.
    EXPECT_EQ(live_instances<threaded_process_callback_quillet>::alive(), 0);
    EXPECT_EQ(live_instances<main_thread_callback_quillet>::alive(), 1);
    EXPECT_EQ(live_instances<group_list>::alive(), 1);
    test_host::wait_idle();
    std::vector<std::vector<std::string>> reloaded;
    for (const auto& request : test_host::take_reload_requests()) reloaded.push_back(request.locations);
    // One request per group, in the order added: the groups of one and two tracks give two
    // requests, not a single one for three tracks.
    EXPECT_EQ(reloaded, (std::vector<std::vector<std::string>>{
                            {"file://C:\\Music\\1.flac"}, {"file://C:\\Music\\2.flac", "file://C:\\Music\\3.flac"}}));
}

}  // namespace
