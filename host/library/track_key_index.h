#pragma once
// A library's rows by location and subsong. It holds only a hash and the row number of each:
// the rows keep the locations, which a million keys of their own would hold again (150 MB).
// row_key(row) answers a row's location and subsong, for telling apart rows whose hashes meet.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

class track_key_index {
public:
    // The row that has this location and subsong already, with nothing added; nullopt once added.
    template <typename RowKey>
    std::optional<size_t> add(std::string_view location, uint32_t subsong, size_t row, const RowKey& row_key) {
        if (const std::optional<size_t> earlier = find(location, subsong, row_key)) return earlier;
        m_rows.emplace(hash(location, subsong), row);
        return std::nullopt;
    }

    template <typename RowKey>
    std::optional<size_t> find(std::string_view location, uint32_t subsong, const RowKey& row_key) const {
        const auto [first, last] = m_rows.equal_range(hash(location, subsong));
        for (auto at = first; at != last; ++at)
            if (row_key(at->second) == std::pair{location, subsong}) return at->second;
        return std::nullopt;
    }

private:
    static uint64_t hash(std::string_view location, uint32_t subsong);

    std::unordered_multimap<uint64_t, size_t> m_rows;
};
