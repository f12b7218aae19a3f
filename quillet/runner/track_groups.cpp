#include "runner/track_groups.h"

#include "component/display_name.h"
#include "sdk/search_filter.h"
#include "shared.h"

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
void add_groups(metadb_handle_list_cref tracks, const titleformat_object::ptr& grouping, const bool* matches,
                const std::function<void(metadb_handle_list_cref)>& add_group) {
    pfc::string8 value, previous;
    metadb_handle_list_t group;
    for (size_t i = 0; i < tracks.get_count(); ++i) {
        if (!tracks[i]->format_title(nullptr, value, grouping, nullptr)) continue;
        // Equal bytes are equal ignoring case too: the tracks of one group mostly get the same value.
        if (value != previous && stricmp_utf8(value, previous) != 0) {
            if (!group.is_empty()) add_group(group);
            group.remove_all();
            previous = value;
        }
        if (!matches || matches[i]) group.add_item(tracks[i]);
    }
    if (!group.is_empty()) add_group(group);
}
