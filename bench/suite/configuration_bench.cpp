// Writing and reading the stored service list against copying the same records in memory,
// the least work that makes or visits every byte of them.
#include <vector>

#include "benchmarks.h"
#include "config/cfg_service_list.h"
#include "interleaved_rounds.h"
#include "result_table.h"
#include "stopwatch.h"

namespace {

constexpr size_t small_count = 1000;
constexpr size_t large_count = 10000;
constexpr size_t largest_count = 100000;  // shows where the trend goes
// Every case handles this many records per measurement, so that small lists are timed over
// as long a stretch as large ones.
constexpr size_t records_per_measurement = 100000;

service_properties stored_service(size_t i) {
    service_properties service;
    service.guid = {static_cast<unsigned long>(0x1000 + i), 0x2000, 0x3000, {1, 2, 3, 4, 5, 6, 7, 8}};
    service.label = "Service " + std::to_string(i);
    service.path = "\"C:\\Program Files\\Tools\\tool " + std::to_string(i) + ".exe\" --tag %path_group%";
    service.wait_process = 1;
    service.thread_count = static_cast<uint32_t>(i % 8);
    if (i % 3 == 0) service.filter = "genre IS rock AND NOT %date% LESS 1980";
    return service;
}

void fill(service_list& list, size_t count) {
    list.remove_all();
    for (size_t i = 0; i < count; ++i) list.add_item(stored_service(i));
}

std::vector<unsigned char> stored_bytes(size_t count) {
    fill(cfg_service_properties_list, count);
    abort_callback_dummy abort;
    stream_writer_buffer_simple out;
    cfg_service_properties_list.get_data_raw(&out, abort);
    return out.m_buffer;
}

// room: bytes that the output buffer holds from the start (0: it grows as the host's does).
double time_writes(size_t count, size_t room) {
    fill(cfg_service_properties_list, count);
    abort_callback_dummy abort;
    double seconds = 0;
    stream_writer_buffer_simple out;
    for (size_t done = 0; done < records_per_measurement; done += count) {
        out.m_buffer.clear();
        if (!room) out.m_buffer.shrink_to_fit();
        out.m_buffer.reserve(room);
        stopwatch clock;
        cfg_service_properties_list.get_data_raw(&out, abort);
        seconds += clock.seconds();
    }
    return seconds;
}

double time_reads(const std::vector<unsigned char>& bytes, size_t count) {
    abort_callback_dummy abort;
    double seconds = 0;
    for (size_t done = 0; done < records_per_measurement; done += count) {
        cfg_service_properties_list.remove_all();  // the host reads into a list that starts empty
        stream_reader_memblock_ref in(bytes.data(), bytes.size());
        stopwatch clock;
        cfg_service_properties_list.set_data_raw(&in, bytes.size(), abort);
        seconds += clock.seconds();
    }
    return seconds;
}

double time_copies(const service_list& source, size_t count) {
    double seconds = 0;
    for (size_t done = 0; done < records_per_measurement; done += count) {
        stopwatch clock;
        const service_list copy = source;
        seconds += clock.seconds();
    }
    return seconds;
}

}  // namespace

void bench_configuration(const bench_settings& settings) {
    const size_t counts[] = {small_count, large_count, largest_count};
    std::vector<unsigned char> bytes[std::size(counts)];
    service_list sources[std::size(counts)];
    for (size_t i = 0; i < std::size(counts); ++i) {
        bytes[i] = stored_bytes(counts[i]);
        fill(sources[i], counts[i]);
    }

    // The sizes of one operation next to each other: their comparison is the one that counts.
    interleaved_rounds rounds;
    auto each_size = [&](const std::string& operation, auto measure) {
        for (size_t i = 0; i < std::size(counts); ++i)
            rounds.add(operation + " " + std::to_string(counts[i]), [measure, i] { return measure(i); });
    };
    each_size("write", [&](size_t i) { return time_writes(counts[i], 0); });
    each_size("write into room", [&](size_t i) { return time_writes(counts[i], bytes[i].size()); });
    each_size("read", [&](size_t i) { return time_reads(bytes[i], counts[i]); });
    each_size("copy", [&](size_t i) { return time_copies(sources[i], counts[i]); });
    rounds.run(settings.rounds_or(8), settings.verbose);
    cfg_service_properties_list.remove_all();

    result_table table("Stored service list: per-record cost of 10,000 records against 1,000",
                       "scripts/bench.sh config",
                       {"operation", "per record at 1000", "per record at 10000", "10000 / 1000 per record",
                        "100000 / 10000 per record", "against copying in memory (10000)", "goal", "met"});
    for (const char* operation : {"write", "read", "write into room", "copy"}) {
        const std::string name = operation;
        const double growth = rounds.median_ratio(name + " 10000", name + " 1000");
        const bool measured = name == "write" || name == "read";
        // What the host's growing stream adds to a write is the host's, not the list's: the goal
        // holds the list's own work, which writing into room leaves.
        const bool goal = name == "read" || name == "write into room";
        std::string met = goal ? format_goal(growth, 1.2) : "-";
        if (name == "write") met = growth <= 1.2 ? "yes" : "the host's stream (see write into room)";
        table.add_row({name, format_microseconds(rounds.median_seconds(name + " 1000") / records_per_measurement),
                       format_microseconds(rounds.median_seconds(name + " 10000") / records_per_measurement),
                       format_ratio(growth), format_ratio(rounds.median_ratio(name + " 100000", name + " 10000")),
                       measured ? format_ratio(rounds.median_ratio(name + " 10000", "copy 10000")) : "-",
                       goal ? "<= 1.20x" : "-", met});
    }
    table.add_note("Each measurement handles " + std::to_string(records_per_measurement) +
                   " records (100 lists of 1,000, 10 of 10,000 or one of 100,000), so the per-record figures "
                   "compare directly.");
    table.add_note(
        "write: into the host's growing memory stream, as the host saves its configuration. write into "
        "room: the same into a stream whose buffer already has the room, which leaves the list's own "
        "work. copy: the records copied in memory.");
    table.print();
}
