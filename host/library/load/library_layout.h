#pragma once
// What a library's first line says: the role of every column and the names of the field columns.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library_text_parts.h"
#include "library_track.h"

enum class column_role { location, subsong, unreadable, field };

struct library_layout {
    std::vector<column_role> roles;
    std::shared_ptr<library_columns> columns;
};

// line is the header without its line end. A name read other than as written adds a warning.
// Throws library_error.
library_layout read_header(std::string_view line, const std::string& source, std::vector<std::string>& warnings);

// Checks the first line of a text and reads it as the header: lines that end with carriage
// returns only, its length, UTF-8 and NUL bytes, an empty file, then the names. Throws
// library_error.
library_layout read_head(const text_beginning& beginning, const std::string& source,
                         std::vector<std::string>& warnings);
