// The grouping of a run request over any selection: tracks repeated, sharing a file, without a
// location or unreadable, grouping values that differ in letter case, digits or nothing at all,
// a filter that keeps some, none or cannot be applied. Every distinct track that the filter keeps
// (and that can be read) is in exactly one group, no group is empty, the grouping values in a
// group are equal ignoring case, and without a filter groups next to each other differ.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/service_properties.h"
#include "fuzz_check.h"
#include "fuzz_host.h"
#include "fuzz_track.h"
#include "runner/track_groups.h"
#include "sdk/titleformat.h"
#include "shared.h"

namespace {

const char* const value_characters[] = {"a", "A", "b", "1", "01", "10", " ", "|", "\xC3\xA9", "\xC3\x89", "\xC3\x9F"};
const char* const locations[] = {"file://C:\\M\\1.flac", "file://C:\\M\\2.flac", "file://C:\\M\\10.flac",
                                 "http://radio/a", ""};
// Patterns whose values differ, collapse or are missing; the last does not compile.
const char* const grouping_patterns[] = {"%g%", "%g%|%h%", "$lower(%g%)", "[%g%]", "", "%h%", "%g"};
const char* const filters[] = {"", "keep", "nothing", "!refused"};

std::string text_of(FuzzedDataProvider& input) {
    std::string text;
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, 4);
    for (size_t i = 0; i < length; ++i)
        text += value_characters[input.ConsumeIntegralInRange<size_t>(0, std::size(value_characters) - 1)];
    return text;
}

template <size_t n>
const char* one_of(FuzzedDataProvider& input, const char* const (&choices)[n]) {
    return choices[input.ConsumeIntegralInRange<size_t>(0, n - 1)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    service_properties service;
    service.grouping_pattern = one_of(input, grouping_patterns);
    service.filter = one_of(input, filters);

    std::vector<metadb_handle_ptr> library;
    std::vector<fuzz_track_fields> described;
    const size_t track_count = input.ConsumeIntegralInRange<size_t>(1, 300);
    for (size_t i = 0; i < track_count; ++i) {
        fuzz_track_fields track;
        track.location = one_of(input, locations);
        track.subsong = input.ConsumeIntegralInRange<uint32_t>(0, 2);
        track.fields = {{"g", text_of(input)}, {"h", text_of(input)}, {"keep", input.ConsumeBool() ? "y" : ""}};
        track.readable = input.ConsumeIntegralInRange(0, 15) != 0;
        described.push_back(track);
        library.push_back(make_fuzz_track(track));
    }
    metadb_handle_list_t selection;
    const size_t selected = input.ConsumeIntegralInRange<size_t>(0, 2 * track_count);
    for (size_t i = 0; i < selected; ++i)
        selection.add_item(library[input.ConsumeIntegralInRange<size_t>(0, track_count - 1)]);
    if (selection.is_empty()) selection.add_item(library[0]);

    metadb_handle_list_t tracks = selection;
    tracks.remove_duplicates();
    take_console_lines();
    const auto groups = track_groups(service, tracks);
    const std::vector<std::string> console = take_console_lines();
    fuzz_check(groups.has_value() == (service.grouping_pattern.view() != "%g"),
               "only a pattern that does not compile fails");
    if (!groups) return 0;
    const bool refused = service.filter.view().starts_with("!");
    fuzz_check(console == (refused ? std::vector<std::string>{"Velmarin: Failed to apply filter!"}
                                   : std::vector<std::string>{}),
               "a filter that cannot be applied is said on the console, once");

    std::set<const metadb_handle*> expected;
    for (size_t i = 0; i < selection.get_count(); ++i) {
        const metadb_handle* track = selection[i].get_ptr();
        const auto at = std::find(library.begin(), library.end(), selection[i]) - library.begin();
        const fuzz_track_fields& fields = described[size_t(at)];
        const bool has_keep = !fields.fields[2].second.empty();
        const bool kept = service.filter.is_empty() || refused || (service.filter.view() == "keep" && has_keep);
        if (fields.readable && kept) expected.insert(track);
    }
    titleformat_object::ptr grouping;
    standard_api_create_t<titleformat_compiler>()->compile(grouping, service.grouping_pattern);
    // Only a track that the filter rejects separates groups of one value.
    const bool every_track_kept = service.filter.is_empty() || refused;
    std::map<const metadb_handle*, size_t> seen;
    pfc::string8 previous;
    for (const metadb_handle_list_t& group : *groups) {
        fuzz_check(!group.is_empty(), "no group is empty");
        pfc::string8 first, value;
        fuzz_check(group[0]->format_title(nullptr, first, grouping, nullptr), "a grouped track can be read");
        fuzz_check(!every_track_kept || &group == &groups->front() || stricmp_utf8(first, previous) != 0,
                   "without a filter, groups next to each other differ ignoring case");
        previous = first;
        for (const metadb_handle_ptr& track : group) {
            ++seen[track.get_ptr()];
            fuzz_check(track->format_title(nullptr, value, grouping, nullptr), "a grouped track can be read");
            fuzz_check(stricmp_utf8(value, first) == 0, "the values of a group are equal ignoring case");
        }
    }
    fuzz_check(seen.size() == expected.size(), "every distinct kept track is in a group");
    for (const auto& [track, times] : seen) {
        fuzz_check(expected.count(track) == 1, "only the distinct tracks that the filter keeps are in a group");
        fuzz_check(times == 1, "no track is in two groups");
    }
    return 0;
}
