// The track library at a size a real collection has: load, format every track with the
// default grouping pattern, filter, and sort by the run's sort pattern.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "data_services.h"
#include "sdk/search_filter.h"
#include "titleformat_script.h"
#include "track_library.h"

namespace {

// The clock starts where a stopwatch is declared, through the default initialiser of its only
// member, so each declaration in main marks the start of a timed stretch.
class stopwatch {
public:
    double milliseconds() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Twelve tracks make an album and five albums an artist, with the album artist column left empty.
// Track 61, for example, falls in album 5 of artist 1, dated 1965, with track number 2 and genre
// Rock, since 61 is not a multiple of 3.
std::string library_text(size_t tracks) {
    std::string text = "location\tsubsong\tartist\talbum artist\talbum\tdate\ttracknumber\ttitle\tgenre\n";
    for (size_t i = 0; i < tracks; ++i) {
        const size_t album = i / 12, artist = album / 5;
        text += "file://C:\\Music\\Artist " + std::to_string(artist) + "\\Album " + std::to_string(album) + "\\" +
                std::to_string(i % 12 + 1) + ".flac\t0\tArtist " + std::to_string(artist) + "\t\tAlbum " +
                std::to_string(album) + "\t" + std::to_string(1960 + album % 60) + "\t" + std::to_string(i % 12 + 1) +
                "\tTitle number " + std::to_string(i) + "\t" + (i % 3 ? "Rock" : "Jazz") + "\n";
    }
    return text;
}

}  // namespace

int main() {
    service_registry registry;
    register_data_services(registry);
    // The global points at a local of main, so it is set back to null before main returns.
    g_foobar2000_api = &registry;

    const size_t count = 100000;
    const std::string text = library_text(count);
    track_library library;
    // Declared after the text is built, so that generating it does not count as loading.
    stopwatch load;
    library.load_text(text);
    std::printf("load %zu tracks (%zu bytes): %.1f ms\n", library.count(), text.size(), load.milliseconds());

    titleformat_object::ptr grouping = compile_titleformat("%album artist%|%date%|%album%");
    auto tracks = library.all();
    pfc::string8 out;
    stopwatch format;
    for (const auto& track : tracks) track->format_title(nullptr, out, grouping, nullptr);
    std::printf("format every track with the grouping pattern: %.1f ms\n", format.milliseconds());

    const auto filter = standard_api_create_t<search_filter_manager>()->create("genre IS rock AND date GREATER 1980");
    // A plain array with one flag per track, because test_multi is given a bool pointer, which the
    // packed std::vector<bool> cannot provide.
    auto matches = std::make_unique<bool[]>(tracks.get_count());
    stopwatch filtering;
    filter->test_multi(tracks, matches.get());
    std::printf("filter every track: %.1f ms\n", filtering.milliseconds());

    stopwatch sorting;
    // Compiling the pattern falls inside this timed stretch, unlike the grouping pattern above,
    // which is compiled before its stopwatch starts.
    tracks.sort_by_format(compile_titleformat("%album artist%|%date%|%album%|%path_sort%"), nullptr);
    std::printf("sort by the run's sort pattern: %.1f ms\n", sorting.milliseconds());

    stopwatch reloading;
    library.reload(tracks);
    std::printf("reload every track: %.1f ms\n", reloading.milliseconds());
    g_foobar2000_api = nullptr;
    return 0;
}
