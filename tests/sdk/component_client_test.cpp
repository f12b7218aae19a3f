// The client object that the component's entry point gives the host.
#include "sdk/component_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_host_api.h"
#include "sdk/cfg_var.h"
#include "sdk/console.h"
#include "sdk/core_api.h"

namespace {

// Copies the text by the given length, so the lines remain readable after print has returned.
class recording_console : public console_receiver {
public:
    void print(const char* text, size_t length) override { lines.emplace_back(text, length); }
    std::vector<std::string> lines;
};

// Loads the component into a test registry and puts back what the host had before.
class component_client_test : public testing::Test {
protected:
    void SetUp() override {
        // The old state has to be read before foobar2000_get_interface is called below, which
        // replaces the host pointer and the instance handle. The paths are kept as strings of
        // their own, because a test may set new ones before TearDown.
        m_previous_api = g_foobar2000_api;
        m_previous_instance = core_api::get_my_instance();
        m_previous_services = core_api::are_services_available();
        m_previous_full_path = core_api::get_my_full_path();
        m_previous_file_name = core_api::get_my_file_name();
        client = foobar2000_get_interface(&registry, GetModuleHandleW(nullptr));
    }
    void TearDown() override {
        // The service flag and the paths go back through the client. The last call then restores
        // the host pointer and instance, so that g_foobar2000_api no longer points at the registry
        // in this fixture, which is destroyed right after.
        client->services_init(m_previous_services);
        client->set_library_path(m_previous_full_path.c_str(), m_previous_file_name.c_str());
        foobar2000_get_interface(m_previous_api, m_previous_instance);
    }

    // Googletest builds a new fixture for each test, so every test starts with an empty registry.
    service_registry registry;
    foobar2000_client* client = nullptr;

private:
    foobar2000_api* m_previous_api = nullptr;
    HINSTANCE m_previous_instance = nullptr;
    bool m_previous_services = false;
    std::string m_previous_full_path, m_previous_file_name;
};

}  // namespace

TEST_F(component_client_test, answers_what_it_was_built_with) {
    EXPECT_EQ(client->get_version(), 77u);
    EXPECT_FALSE(client->is_debug());
    // Compares pointers: the host gets the head of the component's own factory list, not a copy.
    EXPECT_EQ(client->get_service_list(), service_factory_base::list_head);
}

TEST_F(component_client_test, entry_point_gives_the_same_client_and_keeps_the_host_handles) {
    EXPECT_EQ(g_foobar2000_api, &registry);
    EXPECT_EQ(core_api::get_my_instance(), GetModuleHandleW(nullptr));
    // A second call with another host and a null instance must replace both handles, yet return
    // the client that the first call gave.
    service_registry other;
    EXPECT_EQ(foobar2000_get_interface(&other, nullptr), client);
    EXPECT_EQ(g_foobar2000_api, &other);
    EXPECT_EQ(core_api::get_my_instance(), nullptr);
}

TEST_F(component_client_test, keeps_the_library_path) {
    // Changes state that the whole process shares; TearDown sets the earlier path and name again.
    client->set_library_path("C:\\Program Files\\host\\components\\quillet.dll", "quillet.dll");
    EXPECT_STREQ(core_api::get_my_full_path(), "C:\\Program Files\\host\\components\\quillet.dll");
    EXPECT_STREQ(core_api::get_my_file_name(), "quillet.dll");
}

TEST_F(component_client_test, console_lines_wait_for_the_services) {
    auto first = fb2k_service_new<recording_console>();
    auto second = fb2k_service_new<recording_console>();
    registry.add(console_receiver::class_guid, first);
    registry.add(console_receiver::class_guid, second);

    // Sets the starting state explicitly, as the services may already have been available when the
    // fixture was loaded.
    client->services_init(false);
    EXPECT_FALSE(core_api::are_services_available());
    console::print("Velmarin: dropped");
    client->services_init(true);
    EXPECT_TRUE(core_api::are_services_available());
    console::print("Velmarin: shown");
    client->services_init(false);
    console::print("Velmarin: dropped again");

    // One line out of three: text printed while the services are off is lost, not kept for later,
    // and the line that gets through reaches both receivers.
    const std::vector<std::string> expected{"Velmarin: shown"};
    EXPECT_EQ(first->lines, expected);
    EXPECT_EQ(second->lines, expected);
}

TEST_F(component_client_test, console_without_receivers_prints_nowhere) {
    client->services_init(true);
    // There is nothing to compare; the test passes if print returns without an exception when the
    // registry holds no receiver.
    console::print("nobody listens");
}

TEST_F(component_client_test, configuration_goes_through_the_envelope) {
    abort_callback_dummy abort;
    stream_writer_buffer_simple written;
    client->get_config(&written, abort);
    // The reference bytes come from the envelope code itself, so this test checks only that the
    // client passes the work on; the format has its own tests.
    stream_writer_buffer_simple expected;
    cfg_var_envelope::write_all(&expected, abort);
    EXPECT_EQ(written.m_buffer, expected.m_buffer);

    // a truncated length reaches the host as the failure it is
    const std::string cut(18, '\0');
    // 18 bytes hold a GUID of 16 and only two of the four length bytes, so the read stops inside
    // the length.
    stream_reader_memblock_ref reader(cut.data(), cut.size());
    EXPECT_THROW(client->set_config(&reader, abort), exception_io_data_truncation);
}
