#include "library_parser.h"

#include "library_file.h"
#include "library_parse_in_parts.h"

namespace {

constexpr const char* text_source_name = "library text";

// What one thread reads at a time (docs/performance.md gives what a load costs).
constexpr size_t library_part_bytes = size_t{1} << 20;

}  // namespace

parsed_library parse_library(const library_bytes& bytes, const std::string& source) {
    return parse_library_in_parts<library_part_bytes>(bytes, source);
}

parsed_library parse_library_text(std::string_view text) {
    return parse_library(library_text_bytes(text), text_source_name);
}

parsed_library parse_library_file(const std::string& path) { return parse_library(library_file(path), path); }
