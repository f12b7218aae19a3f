#pragma once
// Indexing the rows of a load's parts by their keys, in row order.
#include <optional>
#include <string>
#include <vector>

#include "library_part.h"
#include "track_key_index.h"

// Adds the rows of all parts to by_key, each checked against the key of every earlier row, and
// throws library_error for the first line that cannot be read: the line it names is what a
// reading line by line would stop at.
void index_rows(track_key_index& by_key, const std::vector<library_part>& parts, const std::string& source);

// The warning for a last line without a line feed that has fewer cells than the header's
// column_count: a file cut short while it was written ends so.
std::optional<std::string> unended_short_line_warning(const std::vector<library_part>& parts,
                                                      const std::string& source, size_t column_count);
