#pragma once
// The host's track library: a UTF-8 tab-separated file whose first row names the columns.
// "location" holds a track's location (file://C:\Music\01.flac; empty: none), "subsong" its
// subsong number, "unreadable" (1) marks a track whose info cannot be formatted; every other
// column is a metadata field. Formatting may happen on any thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library_error.h"
#include "sdk/metadb_handle.h"

class track_library {
public:
    track_library();
    ~track_library();
    track_library(const track_library&) = delete;
    track_library& operator=(const track_library&) = delete;

    void load_file(const std::string& path);  // throws library_error
    void load_text(std::string_view tsv);     // throws library_error
    // Without one, no track has a file.
    bool has_location_column() const;
    // What the last load read differently from how it was written, one line each.
    const std::vector<std::string>& warnings() const;
    size_t count() const;
    metadb_handle_ptr track(size_t row) const;
    metadb_handle_list_t all() const;
    // Re-reads these tracks' fields from the library file (from the last text when loaded from
    // text), matching rows by location and subsong; a track no longer present keeps its fields.
    // Other threads may format the tracks meanwhile. Throws library_error.
    void reload(metadb_handle_list_cref tracks);

private:
    struct impl;
    std::unique_ptr<impl> m_impl;
};
