/*
 * Formats text by walking a compiled tree from left to right and appending to one output string,
 * while a bool travels back up that says whether a field was found. A section uses that answer to
 * keep or cut its text, and functions use it to choose between parameters. Fields and function
 * calls go to the hook first, then to the track or the built-in functions. Each call reads its
 * parameters from buffers that the evaluator keeps for its nesting depth, so calls have to begin
 * and end in strict nesting order.
 */
#include "titleformat_evaluator.h"

#include <charconv>

#include "path_parts.h"
#include "titleformat_functions.h"

struct titleformat_parameter_buffers {
    enum state : uint8_t { pending, missing, found };
    std::vector<pfc::string8> texts;
    std::vector<state> states;
};

namespace {

// Text that a hook writes, passed through the caller's filter when there is one.
class hook_text_out final : public titleformat_text_out {
public:
    hook_text_out(pfc::string_base& out, titleformat_text_filter* filter) : m_out(out), m_filter(filter) {}
    void write(const GUID& input_type, const char* data, size_t length) override {
        length = pfc::strlen_max(data, length);
        if (m_filter) {
            m_filter->write(input_type, m_out, data, length);
        } else {
            m_out.add_string(data, length);
        }
    }

private:
    pfc::string_base& m_out;
    titleformat_text_filter* m_filter;
};

// A display path may be a URL ("http://host:8000"), whose ':' ends no folder.
constexpr char display_path_separators[] = "\\/";

std::string_view after_last_separator(std::string_view path) {
    return path.substr(file_name_start(path, display_path_separators));
}

std::string_view without_extension(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// "C:\Music\Album\01.flac" is cut before its last separator to "C:\Music\Album", whose last part
// is "Album".
std::string_view folder_name(std::string_view path) {
    const size_t start = file_name_start(path, display_path_separators);
    // Without a separator, start - 1 would wrap around and the file name itself would come back as
    // the folder.
    if (start == 0) return {};
    return after_last_separator(path.substr(0, start - 1));
}

}  // namespace

titleformat_evaluator::titleformat_evaluator(const titleformat_track* track, titleformat_hook* hook,
                                             titleformat_text_filter* filter)
    : m_track(track), m_hook(hook), m_filter(filter) {}

titleformat_evaluator::~titleformat_evaluator() = default;

bool titleformat_evaluator::sequence(const std::vector<titleformat_node>& items, pfc::string_base& out) {
    bool found = false;
    for (const auto& node : items) found |= item(node, out);
    return found;
}

bool titleformat_evaluator::item(const titleformat_node& node, pfc::string_base& out) {
    switch (node.kind) {
        case titleformat_node_kind::literal:
            out.add_string(node.text.data(), node.text.size());
            return false;
        case titleformat_node_kind::field:
            return field(node, out);
        case titleformat_node_kind::section: {
            // The items write straight into out and are cut off again when no field was found.
            // With "Song" in out and [ (%date%)] lacking a date, " (?)" makes 8 bytes and the
            // truncation returns to 4. Literals report false, so a section of plain text alone
            // always vanishes.
            const size_t mark = out.get_length();
            if (sequence(node.children, out)) return true;
            out.truncate(mark);
            return false;
        }
        case titleformat_node_kind::function:
            return function(node, out);
        case titleformat_node_kind::sequence:
            return sequence(node.children, out);
    }
    return false;
}

bool titleformat_evaluator::field(const titleformat_node& node, pfc::string_base& out) {
    if (m_hook) {
        bool found = false;
        hook_text_out hook_out(out, m_filter);
        // When the hook takes the field its answer is final, even when that is "not found":
        // neither the track nor the "?" below follows.
        if (m_hook->process_field(&hook_out, node.text.c_str(), node.text.size(), found)) return found;
    }
    std::string_view value;
    if (m_track && node.special == titleformat_special_field::path_sort) {
        if (write_path_sort(out)) return true;
    } else if (m_track && track_field(node, value)) {
        write_field_text(out, value);
        return true;
    }
    // The placeholder bypasses the filter; the false answer lets an enclosing section cut it away.
    out.add_string("?", 1);
    return false;
}

// %path_sort% stands in every sort key, and sort keys are formatted on several threads at once:
// without a filter it goes straight into out, since composing it in a text of its own would
// cost an allocation per track, for which the threads queue on the process heap.
bool titleformat_evaluator::write_path_sort(pfc::string_base& out) {
    const std::string_view path = m_track->get_display_path();
    if (path.empty()) return false;
    // The subsong number after a separator makes a natural comparison order the subsongs of
    // one file by number.
    char suffix[16] = {'|'};
    // The digits start behind the '|' and to_chars adds no zero byte, so the length comes from its
    // end pointer: subsong 3 gives "|3" with length 2.
    const auto end = std::to_chars(suffix + 1, suffix + sizeof suffix, m_track->get_subsong()).ptr;
    const size_t suffix_length = size_t(end - suffix);
    if (m_filter) {
        m_scratch.set_string(path.data(), path.size());  // a filter sees the whole value at once
        m_scratch.add_string(suffix, suffix_length);
        write_field_text(out, m_scratch.view());
    } else {
        out.add_string(path.data(), path.size());
        out.add_string(suffix, suffix_length);
    }
    return true;
}

// The value may be a view into m_scratch, which the next computed field overwrites, so the caller
// has to write it out at once.
bool titleformat_evaluator::track_field(const titleformat_node& node, std::string_view& value) {
    const std::string_view path = m_track->get_display_path();
    switch (node.special) {
        case titleformat_special_field::none:
            return m_track->get_field(node.key, value);
        case titleformat_special_field::album_artist:
            return m_track->get_field(node.key, value) || m_track->get_field("artist", value);
        case titleformat_special_field::subsong: {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, m_track->get_subsong()).ptr;
            m_scratch.set_string(digits, size_t(end - digits));
            value = m_scratch.view();
            return true;
        }
        default:
            break;
    }
    if (path.empty()) return false;
    switch (node.special) {
        case titleformat_special_field::path:
            value = path;
            break;
        case titleformat_special_field::filename:
            value = without_extension(after_last_separator(path));
            break;
        case titleformat_special_field::filename_ext:
            value = after_last_separator(path);
            break;
        case titleformat_special_field::directoryname:
            // Empty for a path without a folder, yet still reported as found.
            value = folder_name(path);
            break;
        default:
            return false;
    }
    return true;
}

void titleformat_evaluator::write_field_text(pfc::string_base& out, std::string_view text) {
    if (m_filter) {
        m_filter->write(titleformat_inputtypes_generic, out, text.data(), text.size());
    } else {
        out.add_string(text.data(), text.size());
    }
}

bool titleformat_evaluator::function(const titleformat_node& node, pfc::string_base& out) {
    // Built before the hook is asked, so a parameter that the hook read before declining the call
    // is not evaluated again for the built-in function.
    call params(*this, node);
    bool found = false;
    if (m_hook) {
        hook_text_out hook_out(out, m_filter);
        if (m_hook->process_function(&hook_out, node.text.c_str(), node.text.size(), &params, found)) return found;
    }
    return titleformat_call_builtin(node.builtin, params, out, found) && found;
}

// The buffers are taken at the current depth before the body raises it, so a call inside a
// parameter gets the next level: in $if(%a%,$lower(%b%)) $if reads level 0 and $lower level 1. The
// levels are held by pointer, so this reference survives when a deeper call makes the vector grow.
titleformat_evaluator::call::call(titleformat_evaluator& owner, const titleformat_node& function)
    : m_owner(owner), m_function(function), m_buffers([&]() -> titleformat_parameter_buffers& {
          if (owner.m_levels.size() <= owner.m_depth)
              owner.m_levels.push_back(std::make_unique<titleformat_parameter_buffers>());
          return *owner.m_levels[owner.m_depth];
      }()) {
    ++m_owner.m_depth;
    const size_t n = count();
    if (m_buffers.texts.size() < n) m_buffers.texts.resize(n);
    // Text left by an earlier call at this depth stays in place; the pending state keeps it from
    // being read.
    m_buffers.states.assign(n, titleformat_parameter_buffers::pending);
}

titleformat_evaluator::call::~call() { --m_owner.m_depth; }

void titleformat_evaluator::call::evaluate(size_t index) {
    if (m_buffers.states[index] != titleformat_parameter_buffers::pending) return;
    pfc::string8& text = m_buffers.texts[index];
    text.reset();
    const bool found = m_owner.sequence(m_function.children[index].children, text);
    m_buffers.states[index] = found ? titleformat_parameter_buffers::found : titleformat_parameter_buffers::missing;
}

void titleformat_evaluator::call::get_param(size_t index, const char*& text, size_t& length) {
    if (index >= count()) {
        text = "";
        length = 0;
        return;
    }
    const std::string_view value = this->text(index);
    text = value.data();
    length = value.size();
}

std::string_view titleformat_evaluator::call::text(size_t index) {
    evaluate(index);
    return m_buffers.texts[index].view();
}

bool titleformat_evaluator::call::found(size_t index) {
    evaluate(index);
    return m_buffers.states[index] == titleformat_parameter_buffers::found;
}

// Writing a pending parameter directly saves a copy but leaves it pending, so a later read would
// evaluate it again. In $if2(a,b) the test evaluates a, which is then copied, while b goes
// straight to out.
bool titleformat_evaluator::call::write(size_t index, pfc::string_base& out) {
    if (m_buffers.states[index] == titleformat_parameter_buffers::pending)
        return m_owner.sequence(m_function.children[index].children, out);
    out.add_string(m_buffers.texts[index].get_ptr(), m_buffers.texts[index].get_length());
    return m_buffers.states[index] == titleformat_parameter_buffers::found;
}

void titleformat_script::run(titleformat_hook* hook, pfc::string_base& out, titleformat_text_filter* filter) {
    evaluate(nullptr, hook, out, filter);
}

// A pattern that is just one ordinary field, such as %title%, has its key noted. [%title%] has one
// child too, but that is a section, and %path% is special, so neither qualifies.
titleformat_script::titleformat_script(std::shared_ptr<const titleformat_node> root) : m_root(std::move(root)) {
    if (m_root->children.size() == 1) {
        const titleformat_node& only = m_root->children.front();
        if (only.kind == titleformat_node_kind::field && only.special == titleformat_special_field::none)
            m_plain_field = only.key;
    }
}

bool titleformat_script::evaluate(const titleformat_track* track, titleformat_hook* hook, pfc::string_base& out,
                                  titleformat_text_filter* filter) const {
    // The evaluator only appends, so text from an earlier use has to be cleared here.
    out.reset();
    titleformat_evaluator evaluator(track, hook, filter);
    return evaluator.sequence(m_root->children, out);
}
