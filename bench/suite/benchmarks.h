#pragma once
// The benchmarks. Each sets up what it needs in the in-process host, measures the component
// side by side with a baseline and prints its table.

struct bench_settings {
    int rounds = 0;        // 0: each benchmark's own default
    bool verbose = false;  // every measurement on standard error as it is taken
    int rounds_or(int default_rounds) const { return rounds > 0 ? rounds : default_rounds; }
};

void bench_run_request(const bench_settings& settings);
void bench_launching(const bench_settings& settings);
void bench_expansion(const bench_settings& settings);
void bench_configuration(const bench_settings& settings);
void bench_host_launching(const bench_settings& settings);
void bench_million_tracks(const bench_settings& settings);
// Only the in-process half of million: the request against formatting twice.
void bench_million_track_request(const bench_settings& settings);
// The library load of million's libraries in process: how it grows with the library.
void bench_library_load(const bench_settings& settings);
// Writes the libraries of million and prints their folder; measures nothing.
void write_million_track_libraries(const bench_settings& settings);
