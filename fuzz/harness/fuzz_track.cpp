/*
 * One object serves as the handle, as its own location and as the track that a script reads, so
 * all answers come from one fuzz_track_fields record, which make_fuzz_track moves in and nothing
 * changes afterwards.
 */
#include "fuzz_track.h"

#include "titleformat_script.h"

namespace {

constexpr std::string_view file_scheme = "file://";

class fuzz_track : public metadb_handle, public playable_location, public titleformat_track {
public:
    explicit fuzz_track(fuzz_track_fields fields) : m_fields(std::move(fields)) {
        m_display_path = std::string_view(m_fields.location).starts_with(file_scheme)
                             ? m_fields.location.substr(file_scheme.size())
                             : m_fields.location;
    }

    const playable_location& get_location() const override { return *this; }
    bool format_title(titleformat_hook* hook, pfc::string_base& out, const titleformat_object::ptr& script,
                      titleformat_text_filter* filter) override {
        if (!m_fields.readable) return false;
        // The cast is unchecked: script must be non-null and a titleformat_script.
        static_cast<const titleformat_script&>(*script).evaluate(this, hook, out, filter);
        return true;
    }

    const char* get_path() const override { return m_fields.location.c_str(); }
    uint32_t get_subsong() const override { return m_fields.subsong; }

    // An entry without text is passed over, so a later one of the same name can still answer; on
    // false, value is untouched.
    bool get_field(std::string_view lower_name, std::string_view& value) const override {
        for (const auto& [name, text] : m_fields.fields) {
            if (name == lower_name && !text.empty()) {
                value = text;
                return true;
            }
        }
        return false;
    }
    std::string_view get_display_path() const override { return m_display_path; }

private:
    fuzz_track_fields m_fields;
    std::string m_display_path;
};

}  // namespace

metadb_handle_ptr make_fuzz_track(fuzz_track_fields fields) { return fb2k_service_new<fuzz_track>(std::move(fields)); }
