// A small component of the host's own tests: a stored counter, a context-menu popup whose
// commands count, run a job under the progress dialog, or break the configuration, and a
// version record. It lets host.exe's commands be tested apart from quillet.dll.
#include <atomic>
#include <string>

#include "sdk/cfg_var.h"
#include "sdk/componentversion.h"
#include "sdk/console.h"
#include "sdk/contextmenu.h"
#include "sdk/core_api.h"
#include "sdk/main_thread_callback.h"
#include "sdk/metadb_io.h"
#include "sdk/popup_message.h"
#include "sdk/threaded_process.h"

namespace {

// The host stores the counter in config.bin under this GUID. stored_counter in
// host_command_line_test.cpp spells out the same 16 bytes in stored order, so a change here has to
// be made there too.
constexpr GUID guid_counter = {0x5b1e2a10, 0x7c3d, 0x4e8f, {0x91, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70}};
constexpr GUID guid_item = {0x5b1e2a11, 0x7c3d, 0x4e8f, {0x91, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x71}};
// execute_command chooses the action by these three command GUIDs, and the command-line tests
// expect them literally in the menu output and as the argument of run.
constexpr GUID guid_count = {0x5b1e2a12, 0x7c3d, 0x4e8f, {0x91, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x72}};
constexpr GUID guid_job = {0x5b1e2a13, 0x7c3d, 0x4e8f, {0x91, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x73}};
constexpr GUID guid_break = {0x5b1e2a14, 0x7c3d, 0x4e8f, {0x91, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x74}};

// The stored counter; writing it fails once the configuration has been broken on purpose.
class cfg_counter final : public cfg_var {
public:
    explicit cfg_counter(const GUID& guid) : cfg_var(guid) {}
    void set_data_raw(stream_reader* stream, size_t, abort_callback& abort) override {
        value = stream->read_lendian_t<uint32_t>(abort);
    }
    // The throw comes before the first byte is written. It ends the host's save, and the message
    // becomes the host's error line.
    void get_data_raw(stream_writer* stream, abort_callback& abort) override {
        if (broken) throw pfc::exception("the counter cannot be written");
        stream->write_lendian_t<uint32_t>(value, abort);
    }
    uint32_t value = 0;
    // Set by the Break command and not cleared again, so later saves in the same process fail too.
    // It is not stored, so the next process starts with false.
    bool broken = false;
};
cfg_counter g_counter(guid_counter);

// Moves the progress once per selected track; at its end it shows what it did and reloads the
// selection from the main thread.
class steps_job : public threaded_process_callback {
public:
    // Copies the list, since the job goes on after run_modeless has returned and the caller's list
    // may be gone by then.
    explicit steps_job(metadb_handle_list_cref tracks) : m_tracks(tracks) {}
    void on_init(HWND) override {}
    // Runs on the worker thread. The abort is looked at before each step, so a step once begun is
    // counted: with two tracks and an abort after the first, m_steps ends at 1. With no tracks the
    // loop body is not entered, which also keeps the division by total away from zero.
    void run(threaded_process_status& status, abort_callback& abort) override {
        const size_t total = m_tracks.get_count();
        for (size_t i = 0; i < total && !abort.is_aborting(); ++i) {
            ++m_steps;
            // Multiplying before dividing keeps the integer result from falling to 0 and makes the
            // last step land exactly on progress_max. Two tracks give half of it, then all of it.
            status.set_progress(static_cast<uint32_t>((i + 1) * threaded_process_status::progress_max / total));
        }
    }
    // Called on the main thread once run has ended, so m_steps can be read without a lock. An
    // aborted job comes through here as well and still reloads the whole selection, not just the
    // tracks it stepped over.
    void on_done(HWND, bool was_aborted) override {
        class reload_callback : public main_thread_callback {
        public:
            explicit reload_callback(metadb_handle_list_cref tracks) : m_tracks(tracks) {}
            void callback_run() override {
                standard_api_create_extension_t<metadb_io_v2>()->load_info_async(
                    m_tracks, metadb_io::load_info_force, core_api::get_main_window(), metadb_io_v2::op_flag_background,
                    nullptr);
            }

        private:
            // Its own copy, because the job that queued the callback may already be released when
            // the callback runs.
            metadb_handle_list_t m_tracks;
        };
        // This only queues the reload, which starts after on_done has returned. That is why the
        // popup line comes before the reload line in the host's output although the popup is shown
        // further down.
        standard_api_create_t<main_thread_callback_manager>()->add_callback(
            fb2k_service_new<reload_callback>(m_tracks));
        const std::string text = std::to_string(m_steps) + " steps" + (was_aborted ? ", aborted" : "") + "\n";
        popup_message::g_show(text.c_str(), "Test job");
    }

private:
    metadb_handle_list_t m_tracks;
    size_t m_steps = 0;
};

struct command_spec {
    const char* text;
    const char* help;
    GUID guid;
};
// The order is the numbering that the tests use: run 0 is Count, run 1 is Job and run 2 is Break.
// A new command belongs at the end, or those numbers shift.
constexpr command_spec commands[] = {
    {"Count", "Adds one to the stored counter", guid_count},
    {"Job", "Moves the progress once per track", guid_job},
    {"Break", "Makes the configuration fail to save", guid_break},
};

// Shared by the menu node and by item_execute_simple, so both ways of starting a command act
// alike. A GUID that matches no command does nothing.
void execute_command(const GUID& guid, metadb_handle_list_cref tracks) {
    if (pfc::guid_equal(guid, guid_count)) {
        // Increments before printing, so a counter that starts at 0 prints "count: 1". The new
        // value reaches config.bin when the host saves at exit.
        console::print(("count: " + std::to_string(++g_counter.value)).c_str());
    } else if (pfc::guid_equal(guid, guid_job)) {
        standard_api_create_t<threaded_process>()->run_modeless(
            fb2k_service_new<steps_job>(tracks),
            threaded_process::flag_show_abort | threaded_process::flag_show_progress, core_api::get_main_window(),
            "Test job");
    } else if (pfc::guid_equal(guid, guid_break)) {
        g_counter.broken = true;
    }
}

class command_node final : public contextmenu_item_node_leaf {
public:
    explicit command_node(const command_spec& spec) : m_spec(spec) {}
    bool get_display_data(pfc::string_base& out, unsigned& flags, metadb_handle_list_cref, const GUID&) override {
        out = m_spec.text;
        flags = 0;
        return true;
    }
    t_type get_type() override { return TYPE_COMMAND; }
    void execute(metadb_handle_list_cref tracks, const GUID&) override { execute_command(m_spec.guid, tracks); }
    unsigned get_glyph(metadb_handle_list_cref, const GUID&) override { return 0; }
    size_t get_children_count() override { return 0; }
    contextmenu_item_node* get_child(size_t) override { return nullptr; }
    bool get_description(pfc::string_base& out) override {
        out = m_spec.help;
        return true;
    }
    GUID get_guid() override { return m_spec.guid; }
    bool is_mappable_shortcut() override { return true; }

private:
    // A reference is enough because the nodes are made from the commands array, which lives as
    // long as the component.
    const command_spec& m_spec;
};

class popup_node final : public contextmenu_item_node_root_popup {
public:
    // Fills the children once. get_child hands out addresses inside this vector, so adding to it
    // later could leave callers with dangling pointers.
    popup_node() {
        for (const command_spec& spec : commands) m_children.emplace_back(spec);
    }
    bool get_display_data(pfc::string_base& out, unsigned&, metadb_handle_list_cref, const GUID&) override {
        out = "Host test";
        return true;
    }
    t_type get_type() override { return TYPE_POPUP; }
    void execute(metadb_handle_list_cref, const GUID&) override {}
    unsigned get_glyph(metadb_handle_list_cref, const GUID&) override { return 0; }
    size_t get_children_count() override { return m_children.size(); }
    contextmenu_item_node* get_child(size_t index) override { return &m_children.at(index); }
    bool get_description(pfc::string_base&) override { return false; }
    GUID get_guid() override { return pfc::guid_null; }
    bool is_mappable_shortcut() override { return false; }

private:
    std::vector<command_node> m_children;
};

class test_menu_item : public contextmenu_item {
public:
    unsigned get_num_items() override { return 1; }
    contextmenu_item_node_root* instantiate_item(unsigned, metadb_handle_list_cref, const GUID&) override {
        // Builds a new tree on each call and keeps no pointer to it, so releasing it falls to the
        // caller.
        return new popup_node;
    }
    GUID get_item_guid(unsigned) override { return guid_item; }
    void get_item_name(unsigned, pfc::string_base& out) override { out = "Host test"; }
    void get_item_default_path(unsigned, pfc::string_base& out) override { out = ""; }
    bool get_item_description(unsigned, pfc::string_base& out) override {
        out = "Host test";
        return true;
    }
    t_enabled_state get_enabled_state(unsigned) override { return DEFAULT_ON; }
    // Starts a command straight from its GUID, without building the node tree first.
    void item_execute_simple(unsigned, const GUID& node, metadb_handle_list_cref tracks, const GUID&) override {
        execute_command(node, tracks);
    }
};

class test_version : public componentversion {
public:
    void get_file_name(pfc::string_base& out) override { out = core_api::get_my_file_name(); }
    void get_component_name(pfc::string_base& out) override { out = "Host test component"; }
    void get_component_version(pfc::string_base& out) override { out = "0.1"; }
    void get_about_message(pfc::string_base& out) override { out = "Drives the host in its tests\n\nNo credits"; }
};

class test_validator : public component_installation_validator {
public:
    bool is_installed_correctly() override {
        // The std::string makes this a comparison of characters rather than of pointers. It is
        // exact, so a renamed DLL, even one that differs only in case, reports itself as wrongly
        // installed.
        return std::string(core_api::get_my_file_name()) == "hostrt_component.dll";
    }
};

// These static factories register the services while the DLL loads. Without them the host would
// find no menu, version record or validator here.
contextmenu_item_factory_t<test_menu_item> g_menu_item;
service_factory_single_t<test_version> g_version;
service_factory_single_t<test_validator> g_validator;

}  // namespace
