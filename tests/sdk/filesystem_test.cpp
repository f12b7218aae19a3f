// Display paths: the first file system that takes a location converts it, else it stays.
#include "sdk/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "scoped_host_api.h"
#include "shared.h"

namespace {

// Takes locations that start with its prefix; shows them without it, or fails to when told.
class prefix_filesystem : public filesystem {
public:
    prefix_filesystem(std::string prefix, std::string shown_as, bool converts)
        : m_prefix(std::move(prefix)), m_shown_as(std::move(shown_as)), m_converts(converts) {}

    // An empty location starts with none of the prefixes used here, so no file system takes it.
    bool is_our_path(const char* path) override { return std::string_view(path).starts_with(m_prefix); }
    bool get_display_path(const char* path, pfc::string_base& out) override {
        // The current step is null when no call is being tracked, and a std::string cannot be
        // built from null. It is copied because it is looked at after the conversion has ended.
        const char* step = uCallStackTracker::current();
        last_step = step ? step : "";
        out = "partial";  // what a failing conversion may leave behind
        if (!m_converts) return false;
        // Skipping the prefix length is valid only for a path that is_our_path accepted. The path
        // must not point into out either, as out was already overwritten above.
        out = m_shown_as + std::string(path + m_prefix.size());
        return true;
    }

    std::string last_step;

private:
    std::string m_prefix, m_shown_as;
    bool m_converts;
};

}  // namespace

TEST(filesystem, display_path_of_a_location) {
    test_registry registry;
    // Kept in a variable so that last_step can be read after the conversions.
    auto local = fb2k_service_new<prefix_filesystem>("file://", "", true);
    registry->add(filesystem::class_guid, local);
    // Takes the same prefix as the one registered before it. Were it chosen, "second: " would show
    // up in the first row.
    registry->add(filesystem::class_guid, fb2k_service_new<prefix_filesystem>("file://", "second: ", true));
    registry->add(filesystem::class_guid, fb2k_service_new<prefix_filesystem>("unpack://", "inside ", true));
    registry->add(filesystem::class_guid, fb2k_service_new<prefix_filesystem>("broken://", "", false));
    struct row {
        const char* location;
        const char* display;
    };
    for (const row& r : {row{"file://C:\\Music\\A\\01.flac", "C:\\Music\\A\\01.flac"},
                         row{"unpack://C:\\a.zip|01.flac", "inside C:\\a.zip|01.flac"}, row{"broken://x", "broken://x"},
                         row{"http://radio/stream", "http://radio/stream"}, row{"", ""}}) {
        // Starts with old text to show that the output is replaced in every case, even by an empty
        // location.
        pfc::string8 out("old");
        filesystem::g_get_display_path(r.location, out);
        EXPECT_EQ(out.str(), r.display) << r.location;
    }
    EXPECT_EQ(local->last_step, "filesystem::g_get_display_path");
    // The step is gone once the calls have returned, including the one whose conversion failed.
    EXPECT_EQ(uCallStackTracker::current(), nullptr);
}

TEST(filesystem, display_path_into_the_text_it_reads) {
    test_registry registry;
    registry->add(filesystem::class_guid, fb2k_service_new<prefix_filesystem>("file://", "", true));
    for (const char* location : {"file://C:\\x.flac", "http://y"}) {
        pfc::string8 text(location);
        // The same object is both input and output. Since prefix_filesystem writes to its output
        // before it reads the path, this works only if g_get_display_path keeps the two apart. The
        // second location, which no file system takes, must come through unchanged.
        filesystem::g_get_display_path(text.get_ptr(), text);
        EXPECT_EQ(text.str(), std::string_view(location).starts_with("file://") ? "C:\\x.flac" : location);
    }
}

TEST(filesystem, without_file_systems_paths_stay) {
    // Two ways of having no file system: no host at all, and a host whose registry is empty. Both
    // must give an invalid pointer and leave the path as it was.
    for (bool with_host : {false, true}) {
        service_registry registry;
        scoped_host_api scope(with_host ? &registry : nullptr);
        EXPECT_FALSE(filesystem::g_get_interface("file://C:\\x.flac").is_valid()) << with_host;
        pfc::string8 out;
        filesystem::g_get_display_path("file://C:\\x.flac", out);
        EXPECT_EQ(out.str(), "file://C:\\x.flac") << with_host;
    }
}

TEST(filesystem, interface_is_the_first_that_takes_the_path) {
    test_registry registry;
    auto first = fb2k_service_new<prefix_filesystem>("file://", "", true);
    // Registered first but does not take the path, so being first in the registry is not enough to
    // be chosen.
    registry->add(filesystem::class_guid, fb2k_service_new<prefix_filesystem>("unpack://", "", true));
    registry->add(filesystem::class_guid, first);
    registry->add(filesystem::class_guid, fb2k_service_new<prefix_filesystem>("file://", "", true));
    EXPECT_EQ(filesystem::g_get_interface("file://C:\\x.flac").get_ptr(), first.get_ptr());
}
