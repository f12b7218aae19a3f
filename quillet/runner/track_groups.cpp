#include "runner/track_groups.h"

#include <memory>

#include "component/display_name.h"
#include "sdk/search_filter.h"
#include "shared.h"

namespace {

constexpr const char* path_sort_suffix = "|%path_sort%";

// One flag per track of the sorted list, or nothing when every track passes.
std::unique_ptr<bool[]> apply_filter(const pfc::string8& filter, metadb_handle_list_cref tracks) {
    if (filter.is_empty()) return nullptr;
    try {
        const search_filter::ptr query = standard_api_create_t<search_filter_manager>()->create(filter);
        auto matches = std::make_unique<bool[]>(tracks.get_count());
        query->test_multi(tracks, matches.get());
        return matches;
    } catch (...) {
        print_console_line("Failed to apply filter!");
        return nullptr;
    }
}

// Tracks that the filter rejects still close the group before them.
std::vector<metadb_handle_list_t> cut_into_groups(metadb_handle_list_cref tracks,
                                                  const titleformat_object::ptr& grouping, const bool* matches) {
    std::vector<metadb_handle_list_t> groups;
    pfc::string8 value, previous;
    metadb_handle_list_t group;
    for (size_t i = 0; i < tracks.get_count(); ++i) {
        if (!tracks[i]->format_title(nullptr, value, grouping, nullptr)) continue;
        // Equal bytes are equal ignoring case too: the tracks of one group mostly get the same value.
        if (value != previous && stricmp_utf8(value, previous) != 0) {
            if (!group.is_empty()) groups.push_back(group);
            group.remove_all();
            previous = value;
        }
        if (!matches || matches[i]) group.add_item(tracks[i]);
    }
    if (!group.is_empty()) groups.push_back(group);
    return groups;
}

}  // namespace

std::optional<std::vector<metadb_handle_list_t>> track_groups(const service_properties& service,
                                                              metadb_handle_list_t& tracks) {
    const auto compiler = standard_api_create_t<titleformat_compiler>();
    titleformat_object::ptr script;
    pfc::string8 sort_pattern = service.grouping_pattern;
    sort_pattern += path_sort_suffix;
    if (!compiler->compile(script, sort_pattern)) return std::nullopt;
    tracks.sort_by_format(script, nullptr);
    if (!compiler->compile(script, service.grouping_pattern)) return std::nullopt;
    const std::unique_ptr<bool[]> matches = apply_filter(service.filter, tracks);
    return cut_into_groups(tracks, script, matches.get());
}
