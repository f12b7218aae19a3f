#include "track_library.h"

#include <vector>

#include "library_parser.h"
#include "library_track.h"
#include "track_store.h"

struct track_library::impl {
    // An empty store rather than none, so count() and all() work before the first load.
    track_store::reference store = track_store::make();
    bool has_location_column = false;
    std::vector<std::string> warnings;
    std::string file;  // empty when loaded from text
    std::string text;  // the last text loaded with load_text

    parsed_library read_source() const { return file.empty() ? parse_library_text(text) : parse_library_file(file); }

    // Rows are matched by key only on a reload, which parses the file again.
    void take(parsed_library parsed) {
        store = std::move(parsed.store);
        has_location_column = parsed.has_location_column;
        warnings = std::move(parsed.warnings);
    }
};

track_library::track_library() : m_impl(std::make_unique<impl>()) {}
track_library::~track_library() = default;

void track_library::load_file(const std::string& path) {
    m_impl->take(parse_library_file(path));
    m_impl->file = path;
    m_impl->text.clear();
}

void track_library::load_text(std::string_view tsv) {
    std::string text(tsv);
    m_impl->take(parse_library_text(text));
    m_impl->file.clear();
    m_impl->text = std::move(text);
}

bool track_library::has_location_column() const { return m_impl->has_location_column; }

const std::vector<std::string>& track_library::warnings() const { return m_impl->warnings; }

size_t track_library::count() const { return m_impl->store->count(); }

metadb_handle_ptr track_library::track(size_t row) const {
    if (row >= count()) throw pfc::exception_invalid_params("no library row " + std::to_string(row));
    return &m_impl->store->track(row);
}

metadb_handle_list_t track_library::all() const {
    metadb_handle_list_t out;
    out.reserve(count());
    m_impl->store->for_each_track([&](library_track& track) { out.add_item(&track); });
    return out;
}

void track_library::reload(metadb_handle_list_cref tracks) {
    if (tracks.is_empty()) return;
    const parsed_library fresh = m_impl->read_source();
    for (const auto& handle : tracks) {
        auto* track = dynamic_cast<library_track*>(handle.get_ptr());
        if (!track || !*track->get_path()) continue;
        const auto found = fresh.by_key.find(stored_text(track->get_path()), track->get_subsong_index(),
                                             [&](size_t row) { return fresh.row_key(row); });
        if (found) track->set_fields(track->owner().copy_fields(fresh.store->track(*found).fields(), fresh.columns));
    }
}
