#pragma once
// One track of the host's library, the handle that the component holds. Its location is fixed
// for life; its fields are an immutable snapshot that a reload swaps while other threads are
// formatting the track. Tracks live in a store with the text they point into, and a handle holds
// the whole store (its track_owner): a million tracks cost no allocation and no counter each.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sdk/metadb_handle.h"
#include "titleformat_script.h"
#include "track_fields.h"
#include "track_owner.h"

class library_track final : public metadb_handle {
public:
    // location (a text of the owner's) and fields stay in owner as long as the track.
    library_track(track_owner& owner, const char* location, uint32_t subsong, const track_fields* fields);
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
    // fields must stay as long as the track's owner.
    void set_fields(const track_fields& fields) { m_fields.store(&fields, std::memory_order_release); }
    track_owner& owner() const { return m_owner; }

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

    track_owner& m_owner;
    location m_location;
    std::atomic<const track_fields*> m_fields;
};
