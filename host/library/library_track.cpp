/*
 * Formats a track by evaluating a compiled script against one snapshot of its fields. format wraps
 * the snapshot in a track_view, through which the script asks for fields by lower-case name; find
 * turns the name into a column and cell cuts that column's text out of the row's string.
 */
#include "library_track.h"

#include "local_filesystem.h"

namespace {

// The track as one evaluation sees it: its fields stay those of one snapshot throughout.
class track_view final : public titleformat_track {
public:
    track_view(const track_fields& fields, std::string_view display_path, uint32_t subsong)
        : m_fields(fields), m_display_path(display_path), m_subsong(subsong) {}

    bool get_field(std::string_view lower_name, std::string_view& value) const override {
        const size_t column = m_fields.columns->find(lower_name);
        if (column == library_columns::npos) return false;
        value = m_fields.cell(column);
        // An empty cell counts as a missing field, though value has been overwritten by then.
        return !value.empty();
    }
    std::string_view get_display_path() const override { return m_display_path; }
    uint32_t get_subsong() const override { return m_subsong; }

private:
    // Only a reference, so the snapshot must outlive the view.
    const track_fields& m_fields;
    std::string_view m_display_path;
    uint32_t m_subsong;
};

}  // namespace

size_t library_columns::find(std::string_view lower_name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == lower_name) return i;
    return npos;
}

std::string_view track_fields::cell(size_t column) const {
    // ends holds where each cell stops: with text "AbbaSOS" and ends {4, 7}, column 1 runs from 4
    // for 3 characters, "SOS". Column 0 has no predecessor and starts at 0.
    const uint32_t start = column == 0 ? 0 : ends[column - 1];
    return std::string_view(text).substr(start, ends[column] - start);
}

library_track::library_track(std::string location, uint32_t subsong, std::shared_ptr<const track_fields> fields)
    : m_location(std::move(location), subsong),
      m_display_path(display_path_of_location(m_location.path())),
      m_fields(std::move(fields)) {}

bool library_track::format_title(titleformat_hook* hook, pfc::string_base& out, const titleformat_object::ptr& script,
                                 titleformat_text_filter* filter) {
    const auto* compiled = dynamic_cast<const titleformat_script*>(script.get_ptr());
    // False means another kind of script or an unreadable track; a script that found no field
    // still gives true.
    return compiled && format(*compiled, hook, out, filter).has_value();
}

std::optional<bool> library_track::format(const titleformat_script& script, titleformat_hook* hook,
                                          pfc::string_base& out, titleformat_text_filter* filter) const {
    const auto snapshot = fields();
    if (snapshot->unreadable) return std::nullopt;
    const track_view view(*snapshot, m_display_path, m_location.get_subsong());
    return script.evaluate(&view, hook, out, filter);
}
