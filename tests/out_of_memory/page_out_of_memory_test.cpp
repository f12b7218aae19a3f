// The preferences page's New, Remove, Move up, Move down, edits and selection changes, each
// with its requests for memory refused in turn: the page goes on, the list is either changed
// as the action changes it or left as it was, never half-changed, and the rows show the list.
#include <cstdio>
#include <functional>

#include "each_allocation_failing.h"
#include "page_fixture.h"

namespace {

std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (size_t i = 0; i < cfg_service_properties_list.get_count(); ++i)
        out.push_back(cfg_service_properties_list.get_item(i).label.c_str());
    return out;
}

// A GUID made for New differs at every pass.
std::vector<std::string> described_without_guids() {
    std::vector<std::string> out;
    for (size_t i = 0; i < cfg_service_properties_list.get_count(); ++i) {
        service_properties record = cfg_service_properties_list.get_item(i);
        record.guid = GUID{};
        out.push_back(describe(record));
    }
    return out;
}

class page_out_of_memory : public page_test {};

TEST_F(page_out_of_memory, every_action_changes_the_list_whole_or_not_at_all) {
    const struct {
        const char* name;
        std::function<void()> act;
    } actions[] = {
        {"New", [this] { click(IDC_NEW); }},
        {"Remove", [this] { click(IDC_REMOVE); }},
        {"Move up", [this] { click(IDC_MOVE_UP); }},
        {"Move down", [this] { click(IDC_MOVE_DOWN); }},
        {"typing a label", [this] { type(IDC_LABEL, "A label long enough to need memory"); }},
        {"typing a path", [this] { type(IDC_PATH, "\"C:\\Tools\\a program.exe\" %path_group%"); }},
        {"typing a pattern", [this] { type(IDC_GROUPING_PATTERN, "%album artist%|%album%|%disc%"); }},
        {"typing a filter", [this] { type(IDC_FILTER, "genre HAS rock AND NOT artist IS X"); }},
        {"Wait process off", [this] { click(IDC_WAIT_PROCESS); }},
        {"thread count up", [this] { step_threads(true); }},
        {"selecting another row", [this] { select(2); }},
    };
    uint64_t refused = 0;
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        open(lettered_services(3));
        select(1);
        const std::vector<std::string> before = described_without_guids();
        action.act();
        const std::vector<std::string> after = described_without_guids();
        close();

        const failing_campaign campaign = fail_each_allocation_in_turn(
            [&] {
                close();
                open(lettered_services(3));
                select(1);
            },
            [&] { action.act(); },
            [&](const failing_pass& pass) {
                EXPECT_NE(pass.end, ending::other_failure) << pass.what;
                const std::vector<std::string> now = described_without_guids();
                EXPECT_TRUE(now == before || now == after) << "half-changed";
                if (!pass.hit) {
                    EXPECT_EQ(now, after);
                }
                EXPECT_EQ(rows(), labels()) << "the rows show the list";
            });
        refused += campaign.refused;
        std::printf("%s: %llu requests refused in turn\n", action.name,
                    static_cast<unsigned long long>(campaign.refused));
    }
    close();
    EXPECT_GT(refused, 0u);
}

}  // namespace
