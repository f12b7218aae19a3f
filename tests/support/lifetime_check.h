#pragma once
// What a run or a menu may leave behind: jobs, reload callbacks, group lists, menu nodes and
// the handles held through the component's own wrapper. A snapshot at the start of a test is
// compared with the state at its end.
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "runner/group_list.h"
#include "runner/main_thread_callback_quillet.h"
#include "runner/threaded_process_callback_quillet.h"
#include "runner/unique_handle.h"
#include "ui/contextmenu_item_node_leaf_quillet.h"
#include "ui/contextmenu_item_node_root_popup_quillet.h"

struct lifetime_counts {
    int jobs = live_instances<threaded_process_callback_quillet>::alive();
    int callbacks = live_instances<main_thread_callback_quillet>::alive();
    int group_lists = live_instances<group_list>::alive();
    int popups = live_instances<contextmenu_item_node_root_popup_quillet>::alive();
    int commands = live_instances<contextmenu_item_node_leaf_quillet>::alive();
    int handles = unique_handle::open_count();
    bool operator==(const lifetime_counts&) const = default;
};

inline void PrintTo(const lifetime_counts& c, std::ostream* out) {
    *out << "{jobs " << c.jobs << ", callbacks " << c.callbacks << ", group lists " << c.group_lists << ", popups "
         << c.popups << ", commands " << c.commands << ", handles " << c.handles << "}";
}

// The run tests' fixture, which also sees that a test ends with the counts it started with.
class reliability_fixture : public run_fixture {
protected:
    void SetUp() override {
        run_fixture::SetUp();
        m_counts_at_start = lifetime_counts();
    }
    void TearDown() override {
        run_fixture::TearDown();
        EXPECT_EQ(lifetime_counts(), m_counts_at_start) << "left alive by the test";
    }

private:
    lifetime_counts m_counts_at_start;
};
