#include "library_track.h"

#include "local_filesystem.h"

namespace {

// The track as one evaluation sees it: its fields stay those of one snapshot throughout.
class track_view final : public titleformat_track {
public:
    track_view(const track_fields& fields, std::string_view display_path, uint32_t subsong)
        : m_fields(fields), m_display_path(display_path), m_subsong(subsong) {}

    bool get_field(std::string_view lower_name, std::string_view& value) const override {
        return m_fields.get(lower_name, value);
    }
    std::string_view get_display_path() const override { return m_display_path; }
    uint32_t get_subsong() const override { return m_subsong; }

private:
    const track_fields& m_fields;
    std::string_view m_display_path;
    uint32_t m_subsong;
};

}  // namespace

library_track::library_track(track_owner& owner, const char* location, uint32_t subsong, const track_fields* fields)
    : m_owner(owner), m_location(location, subsong), m_fields(fields) {}

int library_track::service_add_ref() noexcept { return m_owner.add_ref(); }

int library_track::service_release() noexcept { return m_owner.release(); }

bool library_track::service_query(service_ptr_t<service_base>& out, const GUID& guid) {
    return service_query_chain<service_interface>(as_service_base<library_track>(this), out, guid);
}

bool library_track::format_title(titleformat_hook* hook, pfc::string_base& out, const titleformat_object::ptr& script,
                                 titleformat_text_filter* filter) {
    const auto* compiled = dynamic_cast<const titleformat_script*>(script.get_ptr());
    return compiled && format(*compiled, hook, out, filter).has_value();
}

std::optional<bool> library_track::format(const titleformat_script& script, titleformat_hook* hook,
                                          pfc::string_base& out, titleformat_text_filter* filter) const {
    const track_fields& snapshot = fields();
    if (snapshot.unreadable) return std::nullopt;
    const track_view view(snapshot, display_path_of_location(stored_text(m_location.get_path())),
                          m_location.get_subsong());
    return script.evaluate(&view, hook, out, filter);
}

std::optional<bool> library_track::read_field(std::string_view lower_name, std::string_view& value) const {
    const track_fields& snapshot = fields();
    if (snapshot.unreadable) return std::nullopt;
    return snapshot.get(lower_name, value);
}
