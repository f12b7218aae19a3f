#pragma once
// The load of a library text in parts of part_bytes, read on every processor, with the part size
// fixed where it is built: host.exe reads in parts of library_part_bytes (library_parser.cpp),
// and the tests build it with parts of any size, which must read as one part does.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "count_text.h"
#include "library_bytes.h"
#include "library_layout.h"
#include "library_parser.h"
#include "library_part.h"
#include "library_row_index.h"
#include "library_text_parts.h"
#include "load_scratch_heap.h"
#include "row_reader.h"
#include "threads/for_each_block.h"
#include "track_store.h"

// The texts that one thread writes, a cache line of its own: it changes them at every row.
struct alignas(64) thread_texts {
    track_store::arena arena;
};

// Throws library_error, also for more than largest_tracks rows, before the parts beyond them are read.
template <size_t part_bytes, size_t largest_tracks = largest_library_tracks>
parsed_library parse_library_in_parts(const library_bytes& bytes, const std::string& source) {
    parsed_library out;
    out.store = track_store::make();
    std::string buffer;
    const text_beginning beginning = read_beginning(bytes, buffer);
    const std::string_view lines = beginning.lines;
    const library_layout layout = read_head(beginning, source, out.warnings);
    const size_t header_end = std::min(lines.find('\n'), lines.size());

    // The rest in parts of about part_bytes, each the lines that begin in its bytes, read on every
    // processor; the part after the header is the lines that waited for it.
    const uint64_t body = beginning.end;
    const size_t part_count = size_t((bytes.size() - body + part_bytes - 1) / part_bytes);
    const scratch_heap scratch;
    std::vector<library_part> parts;
    parts.reserve(part_count + 1);
    for (size_t i = 0; i <= part_count; ++i) parts.emplace_back(scratch);
    std::vector<thread_texts> texts;
    std::atomic<size_t> rows{0};
    {
        block_threads threads(std::min<size_t>(usable_processor_count(), std::max<size_t>(part_count, 1)));
        texts.resize(threads.count());
        row_reader(layout, *out.store, texts[0].arena, parts[0])
            .read(lines.substr(std::min(header_end + 1, lines.size())));
        // Parts after one that cannot be read need not be read, nor any once there are too many rows.
        std::atomic<size_t> first_failed{parts[0].failure ? 0 : part_count};
        rows = parts[0].lines.size();
        threads.run(part_count, [&](size_t thread) {
            return [&, &arena = texts[thread].arena, buffer = std::string()](size_t index) mutable {
                if (index >= first_failed || rows > largest_tracks) return;
                const uint64_t begin = body + uint64_t(index) * part_bytes;
                // Read into a part of this thread's own: the parts side by side share cache lines.
                library_part part(scratch);
                row_reader(layout, *out.store, arena, part)
                    .read(lines_beginning_in(bytes, body, begin, std::min<uint64_t>(begin + part_bytes, bytes.size()),
                                             buffer));
                for (size_t seen = first_failed; part.failure && index < seen;)
                    first_failed.compare_exchange_weak(seen, index);
                rows += part.lines.size();
                parts[index + 1] = std::move(part);
            };
        });
    }
    if (rows > largest_tracks)
        throw library_error(source + ": the library holds more than " + counted(largest_tracks, "track", "tracks") +
                            ", the most that host.exe reads");
    index_rows(out.by_key, parts, source);
    if (auto warning = unended_short_line_warning(parts, source, layout.roles.size()))
        out.warnings.push_back(std::move(*warning));
    for (library_part& part : parts) out.store->append(std::move(part.tracks));
    for (thread_texts& own : texts) out.store->adopt(std::move(own.arena));
    out.has_location_column =
        std::find(layout.roles.begin(), layout.roles.end(), column_role::location) != layout.roles.end();
    out.columns = layout.columns;
    out.store->keep(out.columns);
    return out;
}
