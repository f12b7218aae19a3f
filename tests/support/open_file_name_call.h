#pragma once
// Prints the arguments of a uGetOpenFileName call, so that a failed comparison shows which differ.
#include <ostream>

#include "shared_test_hooks.h"

inline void PrintTo(const uGetOpenFileName_call& call, std::ostream* out) {
    const auto text = [](const std::optional<std::string>& value) {
        return value ? "\"" + *value + "\"" : std::string("null");
    };
    *out << "{parent " << call.parent << ", filter " << text(call.filter) << ", filter index " << call.filter_index
         << ", default extension " << text(call.default_extension) << ", title " << text(call.title)
         << ", initial folder " << text(call.initial_folder) << ", offered file \"" << call.offered_file << "\", "
         << (call.save ? "save" : "open") << "}";
}
