#pragma once
// One track of the host's library, the handle that the component holds. Its location is fixed
// for life; its fields are an immutable snapshot that a reload swaps while other threads are
// formatting the track. Tracks live in a track_store with the text they point into, and a
// handle holds the whole store: a million tracks cost no allocation and no counter each.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/metadb_handle.h"
#include "titleformat_script.h"

class track_store;

// The field columns of one library file, by lower-case name.
struct library_columns {
    std::vector<std::string> names;

    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t find(std::string_view lower_name) const;
};

// One row's fields: a cell a column, each a text of the store (rows of one album point to the
// same cell where theirs are equal). The rows of an album differ in a few cells (title, track
// number): such a row keeps only those, and reads the others from the album's first row, its
// base. The cells a record keeps follow it in memory.
struct track_fields {
    const library_columns* columns = nullptr;
    const track_fields* base = nullptr;  // a record without a base; null: every cell is kept here
    uint32_t kept = 0;                   // with a base: bit c for each column c whose cell is kept here
    bool unreadable = false;             // the track's info cannot be formatted

    // A row can have a base when it has no more field columns than this.
    static constexpr size_t most_columns_with_base = 32;
    std::string_view cell(size_t column) const;
    const char** kept_cells() { return reinterpret_cast<const char**>(this + 1); }
    const char* const* kept_cells() const { return reinterpret_cast<const char* const*>(this + 1); }
    // The cell of the column of this lower-case name; false when there is none or it is empty.
    bool get(std::string_view lower_name, std::string_view& value) const;
};

class library_track final : public metadb_handle {
public:
    // location (a text of the store) and fields stay in store as long as the track.
    library_track(track_store& store, const char* location, uint32_t subsong, const track_fields* fields);
    library_track(const library_track&) = delete;
    library_track& operator=(const library_track&) = delete;

    int service_add_ref() noexcept override;
    int service_release() noexcept override;
    bool service_query(service_ptr_t<service_base>& out, const GUID& guid) override;

    const playable_location& get_location() const override { return m_location; }
    bool format_title(titleformat_hook* hook, pfc::string_base& out, const titleformat_object::ptr& script,
                      titleformat_text_filter* filter) override;

    // nullopt when the track cannot be formatted; otherwise whether a field of script was found.
    std::optional<bool> format(const titleformat_script& script, titleformat_hook* hook, pfc::string_base& out,
                               titleformat_text_filter* filter) const;

    // nullopt when the track cannot be formatted; otherwise whether it has a value for the field
    // of this lower-case name, which is then value: what the pattern of that one field would give.
    std::optional<bool> read_field(std::string_view lower_name, std::string_view& value) const;
    const track_fields& fields() const { return *m_fields.load(std::memory_order_acquire); }
    // fields must stay as long as the track's store.
    void set_fields(const track_fields& fields) { m_fields.store(&fields, std::memory_order_release); }
    track_store& store() const { return m_store; }

private:
    class location final : public playable_location {
    public:
        location(const char* path, uint32_t subsong) : m_path(path), m_subsong(subsong) {}
        const char* get_path() const override { return m_path; }
        uint32_t get_subsong() const override { return m_subsong; }

    private:
        const char* m_path;
        uint32_t m_subsong;
    };

    track_store& m_store;
    location m_location;
    std::atomic<const track_fields*> m_fields;
};
