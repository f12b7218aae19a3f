// The command-line expansion with hostile fields and locations. Whatever a value holds, the
// arguments that the program gets, split by the Windows rules, are exactly those that the
// pattern means with each value as literal text where it stands; a line without a quote or a
// backslash in any value is the pattern's text with the values in it, byte for byte; and the
// launch text is refused exactly when the line is longer than Windows takes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line_arguments.h"
#include "fuzz_check.h"
#include "fuzz_track.h"
#include "pfc/string_convert.h"
#include "runner/expand_command_line.h"
#include "runner/launch_text.h"

namespace {

constexpr size_t longest_command_line = 32766;
constexpr size_t field_count = 3;

// What a value is made of: what the escaping is for, the marks that it uses, and plain text.
const char* const value_characters[] = {
    "a", "B", " ", "\t", "\"", "\\", "\xC3\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91", "\xEF\xB7\x92",
    "%", "&", "'", "$",  "["};
// What the pattern's own text is made of around the fields, title-format syntax left out.
const char* const pattern_characters[] = {"x", "-", " ", "\\", "\""};

std::string text_of(FuzzedDataProvider& input, const char* const* characters, size_t count, size_t longest) {
    std::string text;
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, longest);
    for (size_t i = 0; i < length; ++i) text += characters[input.ConsumeIntegralInRange<size_t>(0, count - 1)];
    return text;
}

std::string value_of(FuzzedDataProvider& input) {
    std::string piece = text_of(input, value_characters, std::size(value_characters), 12);
    // Now and then long enough to pass Windows' limit.
    const size_t repeats = input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange<size_t>(1, 6000);
    std::string value;
    for (size_t i = 0; i < repeats; ++i) value += piece;
    return value;
}

struct expansion_case {
    std::string pattern = "prog ";
    std::vector<command_line_piece> pieces{{"prog ", false}};
    bool plain = true;  // no value holds a quote or a backslash

    void add_syntax(const std::string& text) {
        pattern += text;
        pieces.push_back({text, false});
    }
    void add_value(const std::string& text) {
        pieces.push_back({text, true});
        plain = plain && text.find_first_of("\"\\") == std::string::npos;
    }
};

void add_field(expansion_case& c, size_t field, const std::string& value) {
    c.pattern += "%f" + std::to_string(field) + "%";
    if (value.empty()) {
        c.pieces.push_back({"?", false});  // a missing field
    } else {
        c.add_value(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string values[field_count];
    for (std::string& value : values) value = value_of(input);
    fuzz_track_fields first;
    for (size_t k = 0; k < field_count; ++k) first.fields.emplace_back("f" + std::to_string(k), values[k]);
    std::vector<fuzz_track_fields> tracks{first};
    tracks.resize(input.ConsumeIntegralInRange<size_t>(1, 4), first);
    std::vector<std::string> display_paths;
    for (fuzz_track_fields& track : tracks) {
        const int scheme = input.ConsumeIntegralInRange(0, 2);
        std::string path = value_of(input);
        track.location = scheme == 0 ? "file://" + path : scheme == 1 ? "http://" + path : path;
        if (!track.location.empty()) display_paths.push_back(scheme == 0 ? path : track.location);
    }
    const uint32_t group_index = input.ConsumeIntegral<uint32_t>();

    expansion_case c;
    const size_t items = input.ConsumeIntegralInRange<size_t>(1, 8);
    for (size_t item = 0; item < items; ++item) {
        const size_t field = input.ConsumeIntegralInRange<size_t>(0, field_count - 1);
        switch (input.ConsumeIntegralInRange(0, 4)) {
            case 0:
                c.add_syntax(text_of(input, pattern_characters, std::size(pattern_characters), 6));
                break;
            case 1:
                add_field(c, field, values[field]);
                break;
            case 2:  // [text%f%text]: nothing at all when the field is missing
                if (values[field].empty()) {
                    c.pattern += "[x%f" + std::to_string(field) + "%]";
                } else {
                    c.pattern += "[";
                    c.add_syntax("x");
                    add_field(c, field, values[field]);
                    c.pattern += "]";
                }
                break;
            case 3:
                c.pattern += "%path_group%";
                for (size_t i = 0; i < display_paths.size(); ++i) {
                    c.pieces.push_back({i == 0 ? "\"" : "\" \"", false});
                    c.add_value(display_paths[i]);
                }
                if (!display_paths.empty()) c.pieces.push_back({"\"", false});
                break;
            default:
                c.pattern += "%group_index%";
                c.pieces.push_back({std::to_string(group_index), false});
                break;
        }
    }

    titleformat_object::ptr script;
    fuzz_check(compile_command_line(script, c.pattern.c_str()), "the pattern compiles");
    metadb_handle_list_t group;
    for (const fuzz_track_fields& track : tracks) group.add_item(make_fuzz_track(track));
    pfc::string8 command_line;
    fuzz_check(expand_command_line(script, group, group_index, command_line), "the expansion succeeds");

    const std::vector<std::string> arguments = command_line_arguments(command_line.view());
    const std::vector<std::string> expected = expected_arguments(c.pieces);
    if (arguments != expected) {
        std::fprintf(stderr, "pattern: %s\ncommand line: %s\n", c.pattern.c_str(), command_line.get_ptr());
        for (const std::string& argument : arguments) std::fprintf(stderr, "argument: [%s]\n", argument.c_str());
        for (const std::string& argument : expected) std::fprintf(stderr, "expected: [%s]\n", argument.c_str());
    }
    fuzz_check(arguments == expected, "each value is the literal text of its argument");
    if (c.plain) {
        std::string text;
        for (const command_line_piece& piece : c.pieces) text += piece.text;
        fuzz_check(command_line.view() == text, "values without quotes and backslashes are passed byte for byte");
    }
    const size_t length = pfc::utf16_from_utf8(command_line.view()).size();
    fuzz_check(make_launch_text(command_line.view()).has_value() == (length <= longest_command_line),
               "the launch text is refused exactly when the line is too long");
    fuzz_check(launch_text_too_long(command_line.view()).empty() == (length <= longest_command_line),
               "the line that says it is too long comes exactly with the refusal");
    return 0;
}
