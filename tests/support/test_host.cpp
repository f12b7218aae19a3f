/*
 * Keeps one host per test executable and forwards the test_host functions to the parts of its
 * runtime. The first call to one of them builds the host and attaches the linked component; later
 * calls reach the same object, so the library, the captured output and the abort setting carry
 * over from test to test.
 */
#include "test_host.h"

#include <cstdio>

#include "component_loader.h"
#include "host_runtime.h"

namespace {

struct in_process_host {
    host_runtime runtime{event_output::sink::capture};
    std::unique_ptr<loaded_component> component;
};

in_process_host& host() {
    // Never destroyed: the component's static objects may already be gone when this would go.
    static in_process_host* const instance = [] {
        auto* made = new in_process_host;
        try {
            // The component gets the registry of a runtime that is already built, so the runtime
            // has to come first.
            made->component = loaded_component::attach_linked(made->runtime.registry(), &foobar2000_get_interface,
                                                              "quillet.dll", nullptr);
        } catch (const component_error& error) {
            std::fprintf(stderr, "test host: the linked component did not load: %s\n", error.what());
        }
        // A component that failed to load still leaves a usable host with a null component: the
        // tests run on after the message on stderr, and start() reports nothing to its caller.
        return made;
    }();
    return *instance;
}

}  // namespace

namespace test_host {

void start() { host(); }

void set_library(std::string_view tsv) { host().runtime.library().load_text(tsv); }

metadb_handle_list_t all_tracks() { return host().runtime.library().all(); }

metadb_handle_list_t tracks(const std::vector<size_t>& rows) {
    metadb_handle_list_t out;
    for (size_t row : rows) out.add_item(host().runtime.library().track(row));
    return out;
}

std::vector<std::string> take_events() { return host().runtime.output().take_lines(); }

std::vector<std::string> take_failures() { return host().runtime.output().take_failures(); }

void wait_idle() { host().runtime.wait_idle(); }

void set_abort_after(int progress_steps) { host().runtime.progress().set_abort_after(progress_steps); }

#ifdef VELMARIN_TEST_SEAMS
std::vector<reload_request> take_reload_requests() { return host().runtime.metadata_io().take_requests(); }

std::vector<uint32_t> last_progress_positions() { return host().runtime.progress().last_progress_positions(); }
#endif

size_t jobs_started() { return host().runtime.progress().jobs_started(); }

HWND main_window() { return host().runtime.loop().window(); }

host_runtime& runtime() { return host().runtime; }

}  // namespace test_host
