#include "track_fields.h"

#include <bit>
#include <cstring>

#include "pfc/same_bytes.h"

namespace {

constexpr char empty_with_length[] = {0, 0};

}  // namespace

const char* const empty_stored_text = empty_with_length + 1;

std::string_view stored_text(const char* text) {
    const auto length = static_cast<unsigned char>(text[-1]);
    return {text, length != stored_text_long_length
                      ? length
                      : stored_text_long_length + std::strlen(text + stored_text_long_length)};
}

size_t library_columns::find(std::string_view lower_name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (pfc::same_bytes(names[i], lower_name)) return i;
    return npos;
}

std::string_view track_fields::cell(size_t column) const {
    if (!base) return stored_text(kept_cells()[column]);
    const uint32_t bit = uint32_t{1} << column;
    if (!(kept & bit)) return base->cell(column);
    return stored_text(kept_cells()[std::popcount(kept & (bit - 1))]);
}

bool track_fields::get(std::string_view lower_name, std::string_view& value) const {
    const size_t column = columns->find(lower_name);
    if (column == library_columns::npos) return false;
    value = cell(column);
    return !value.empty();
}
