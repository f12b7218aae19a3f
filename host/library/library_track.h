#pragma once
// One track of the host's library, the handle that the component holds. Its location is fixed
// for life; its fields are an immutable snapshot that a reload swaps while other threads are
// formatting the track.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/metadb_handle.h"
#include "titleformat_script.h"

// The field columns of one library file, by lower-case name.
struct library_columns {
    std::vector<std::string> names;

    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t find(std::string_view lower_name) const;
};

// One row's fields: its cells one after another in one text.
struct track_fields {
    std::shared_ptr<const library_columns> columns;
    std::string text;
    std::vector<uint32_t> ends;  // where each column's cell ends in text
    bool unreadable = false;     // the track's info cannot be formatted

    std::string_view cell(size_t column) const;
};

class library_track : public metadb_handle {
public:
    library_track(std::string location, uint32_t subsong, std::shared_ptr<const track_fields> fields);

    const playable_location& get_location() const override { return m_location; }
    bool format_title(titleformat_hook* hook, pfc::string_base& out, const titleformat_object::ptr& script,
                      titleformat_text_filter* filter) override;

    // nullopt when the track cannot be formatted; otherwise whether a field of script was found.
    std::optional<bool> format(const titleformat_script& script, titleformat_hook* hook, pfc::string_base& out,
                               titleformat_text_filter* filter) const;

    std::shared_ptr<const track_fields> fields() const { return m_fields.load(); }
    void set_fields(std::shared_ptr<const track_fields> fields) { m_fields.store(std::move(fields)); }

private:
    class location final : public playable_location {
    public:
        location(std::string path, uint32_t subsong) : m_path(std::move(path)), m_subsong(subsong) {}
        const char* get_path() const override { return m_path.c_str(); }
        uint32_t get_subsong() const override { return m_subsong; }
        std::string_view path() const { return m_path; }

    private:
        std::string m_path;
        uint32_t m_subsong;
    };

    location m_location;
    std::string_view m_display_path;  // inside the location's path
    std::atomic<std::shared_ptr<const track_fields>> m_fields;
};
