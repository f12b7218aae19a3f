// The service record and the in-memory service list.
#include <gtest/gtest.h>

#include <cstring>

#include "config/service_list.h"
#include "config/service_properties.h"
#include "test_host.h"

namespace {

// GUID has no padding bytes, so comparing the raw memory compares exactly its fields.
bool same_guid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Every field but the GUID, as one comparable text.
std::string settings(const service_properties& s) {
    // The default grouping pattern holds the separator itself, so this text is fit for comparing
    // whole, not for splitting back into fields.
    return s.label.str() + "|" + s.path.str() + "|" + std::to_string(s.minimize_window) + "|" +
           std::to_string(s.wait_process) + "|" + std::to_string(s.thread_count) + "|" + s.grouping_pattern.str() +
           "|" + s.filter.str() + "|" + std::to_string(s.reload_info);
}

// Fields other than the label keep their defaults, which the list tests below rely on when they
// tell records apart by label.
service_properties named(const char* label) {
    service_properties s;
    s.label = label;
    return s;
}

std::vector<std::string> labels(const service_list& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.get_count(); ++i) out.push_back(list.get_item(i).label.str());
    return out;
}

// Fails after writing a nonzero GUID, so that a caller which ignored the result would leave that
// GUID in the record.
HRESULT WINAPI failing_guid_source(GUID* guid) {
    *guid = GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};  // a failed call may still write
    return E_FAIL;
}

TEST(service_record, holds_the_defaults) {
    const service_properties s;
    EXPECT_TRUE(same_guid(s.guid, GUID{}));
    EXPECT_EQ(settings(s), "New Service||0|0|1|%album artist%|%date%|%album%||0");
}

TEST(service_record, a_new_service_differs_from_the_defaults_only_in_its_guid) {
    test_host::start();
    // Drops the events that came before, so the check at the end sees only what the two calls
    // below report.
    test_host::take_events();
    const service_properties first = make_new_service();
    const service_properties second = make_new_service();
    EXPECT_EQ(settings(first), settings(service_properties{}));
    EXPECT_FALSE(same_guid(first.guid, GUID{}));
    // A nonzero GUID alone could still be a constant; two records that differ show that each call
    // makes its own.
    EXPECT_FALSE(same_guid(first.guid, second.guid));
    EXPECT_TRUE(test_host::take_events().empty());
}

TEST(service_record, a_failed_guid_gives_the_zero_guid_and_one_console_line) {
    test_host::start();
    test_host::take_events();
    const service_properties s = make_new_service(failing_guid_source);
    // Zero here means that what the failing source wrote was thrown away, not kept.
    EXPECT_TRUE(same_guid(s.guid, GUID{}));
    EXPECT_EQ(settings(s), settings(service_properties{}));
    EXPECT_EQ(test_host::take_events(),
              std::vector<std::string>{"console: Velmarin: Failed to create guid for new service!"});
}

TEST(service_record, a_copy_is_independent_and_keeps_every_value) {
    service_properties source;
    source.guid = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    source.path = "tool.exe %path_group%";
    // Neither 0 nor 1, so a copy that reduced the field to a yes or no would show up as 1 instead
    // of 7.
    source.minimize_window = 7;
    source.wait_process = 0;
    source.reload_info = 1;
    source.thread_count = 1000;
    source.filter = "genre IS rock";
    service_properties copy = source;
    EXPECT_TRUE(same_guid(copy.guid, source.guid));
    EXPECT_EQ(settings(copy), settings(source));
    // Changed after the comparison above; the source must still hold its default label, which
    // shows that the two share no text.
    copy.label = "Changed";
    EXPECT_EQ(source.label.str(), "New Service");

    // Assignment is checked apart from copy construction, since a type can define the two
    // differently.
    service_properties assigned;
    assigned = source;
    EXPECT_EQ(settings(assigned),
              "New Service|tool.exe %path_group%|7|0|1000|%album artist%|%date%|%album%|genre IS rock|1");
}

TEST(service_list_in_memory, keeps_records_in_the_users_order) {
    service_list list;
    for (const char* label : {"A", "B", "C"}) list.add_item(named(label));
    EXPECT_EQ(labels(list), (std::vector<std::string>{"A", "B", "C"}));

    list.swap_items(0, 1);
    EXPECT_EQ(labels(list), (std::vector<std::string>{"B", "A", "C"}));
    // Index 1 is A since the swap. Once it is gone, C moves down from index 2 to 1, where the next
    // step finds it.
    list.remove_by_idx(1);
    EXPECT_EQ(labels(list), (std::vector<std::string>{"B", "C"}));
    // The change goes through the returned reference into the stored record, with no step to write
    // it back.
    list.get_item_ref(1).label = "C2";
    EXPECT_EQ(labels(list), (std::vector<std::string>{"B", "C2"}));
    list.remove_all();
    EXPECT_EQ(list.get_count(), 0u);
}

TEST(service_list_in_memory, resizing_keeps_the_first_records_or_adds_defaults) {
    service_list list;
    for (const char* label : {"A", "B", "C"}) list.add_item(named(label));
    // Growing from 3 to 5 adds indexes 3 and 4 and leaves the first three alone.
    list.set_size(5);
    EXPECT_EQ(labels(list), (std::vector<std::string>{"A", "B", "C", "New Service", "New Service"}));
    EXPECT_EQ(settings(list.get_item(4)), settings(service_properties{}));
    // Shrinking drops records from the end, so A at index 0 stays.
    list.set_size(1);
    EXPECT_EQ(labels(list), std::vector<std::string>{"A"});
}

}  // namespace
