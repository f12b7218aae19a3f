// bench_quillet.exe [run] [launch] [expand] [config] [host] [million] [million-request] [library-load] [libraries]
// [--rounds N] [--verbose]
// Runs the named benchmarks (all when none is named) in the in-process host and prints one
// Markdown table per benchmark. Only ratios measured in the same run mean anything here.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks.h"
#include "test_host.h"

namespace {

struct benchmark {
    const char* name;
    void (*run)(const bench_settings&);
};

constexpr benchmark all_benchmarks[] = {
    {"run", bench_run_request},      {"launch", bench_launching},    {"expand", bench_expansion},
    {"config", bench_configuration}, {"host", bench_host_launching},
};
// Run only when named: a few minutes of their own.
constexpr benchmark selectable_benchmarks[] = {
    {"million", bench_million_tracks},
    {"million-request", bench_million_track_request},
    {"library-load", bench_library_load},
    {"libraries", write_million_track_libraries},
};

int usage() {
    std::fprintf(stderr,
                 "usage: bench_quillet [run] [launch] [expand] [config] [host] [million] [million-request] "
                 "[library-load] [libraries] "
                 "[--rounds N] [--verbose]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bench_settings settings;
    std::vector<const benchmark*> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            settings.rounds = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
            continue;
        }
        if (std::strcmp(argv[i], "--verbose") == 0) {
            settings.verbose = true;
            continue;
        }
        const benchmark* found = nullptr;
        for (const benchmark& candidate : all_benchmarks)
            if (std::strcmp(argv[i], candidate.name) == 0) found = &candidate;
        for (const benchmark& candidate : selectable_benchmarks)
            if (std::strcmp(argv[i], candidate.name) == 0) found = &candidate;
        if (!found) return usage();
        chosen.push_back(found);
    }
    if (chosen.empty())
        for (const benchmark& candidate : all_benchmarks) chosen.push_back(&candidate);

    test_host::start();
    for (const benchmark* current : chosen) current->run(settings);
    return 0;
}
