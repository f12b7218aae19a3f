#pragma once
// The host's compiled title-format pattern. A script is immutable once compiled, so any number
// of threads may evaluate the same script at once; every evaluation keeps its state on its own.
#include <cstdint>
#include <memory>
#include <string_view>

#include "sdk/titleformat.h"

// What a track offers to a pattern, apart from what a hook supplies.
class titleformat_track {
public:
    // A metadata field by its lower-case name; false when the track has no value for it.
    virtual bool get_field(std::string_view lower_name, std::string_view& value) const = 0;
    // Empty for a track without a location.
    virtual std::string_view get_display_path() const = 0;
    virtual uint32_t get_subsong() const = 0;

protected:
    titleformat_track() = default;
    ~titleformat_track() = default;
};

struct titleformat_node;

class titleformat_script : public titleformat_object {
public:
    explicit titleformat_script(std::shared_ptr<const titleformat_node> root);

    void run(titleformat_hook* hook, pfc::string_base& out, titleformat_text_filter* filter) override;
    // Replaces out with the text for track (null: a pattern without a track); answers whether
    // any field of the pattern was found.
    bool evaluate(const titleformat_track* track, titleformat_hook* hook, pfc::string_base& out,
                  titleformat_text_filter* filter) const;
    // The lower-case name of the one metadata field that the pattern is (%genre%), whose text is
    // the field's value as it stands; empty for any other pattern.
    std::string_view plain_field() const { return m_plain_field; }

private:
    std::shared_ptr<const titleformat_node> m_root;
    std::string_view m_plain_field;  // in m_root
};

// Null when the pattern does not compile: an unclosed %, [, ( or ', a stray ] or ), or a $
// that does not start a function call.
service_ptr_t<titleformat_script> compile_titleformat(std::string_view pattern);
