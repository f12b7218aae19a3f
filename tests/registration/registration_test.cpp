// The component as the host finds it: its factory list, version record and installation check,
// reached through the client object that the entry point hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/component_client.h"
#include "sdk/componentversion.h"
#include "sdk/contextmenu.h"
#include "sdk/core_api.h"
#include "sdk/preferences_page.h"
#include "test_host.h"

namespace {

// Starts the test host before it asks for the interface, so a test that runs first or alone still
// gets a client. The function is reached again from nearly every helper here, so start() has to
// tolerate repeated calls. The module handle passed is the test program's own, because the
// component is linked into it and not loaded as a DLL.
foobar2000_client& client() {
    test_host::start();
    return *foobar2000_get_interface(g_foobar2000_api, GetModuleHandleW(nullptr));
}

// Calls client() only for its side effect: the host has to be running before a service can be
// created by its type.
template <class T>
service_ptr_t<T> registered() {
    client();
    return standard_api_create_t<T>();
}

// Gives the component another library path for one test, and the host's one back afterwards.
class library_path : public testing::Test {
protected:
    // Copies both strings into the fixture before a test replaces them; TearDown has no other
    // source for the host's values.
    void SetUp() override {
        client();
        m_full_path = core_api::get_my_full_path();
        m_file_name = core_api::get_my_file_name();
    }
    // Runs even after a failed ASSERT, so a test that stops early does not leave its path to the
    // tests after it.
    void TearDown() override { client().set_library_path(m_full_path.c_str(), m_file_name.c_str()); }

private:
    std::string m_full_path, m_file_name;
};

TEST(registration, host_walks_validator_version_menu_item_and_preferences_page) {
    // The order belongs to the expectation: the walk is compared position by position, so a
    // factory added, dropped or linked elsewhere in the list fails here.
    const std::vector<GUID> expected = {component_installation_validator::class_guid, componentversion::class_guid,
                                        contextmenu_item::class_guid, preferences_page::class_guid};
    std::vector<GUID> walked;
    for (service_factory_base* f = client().get_service_list(); f; f = f->get_next())
        walked.push_back(f->get_class_guid());
    // Has to stop the test on a mismatch, since the loop below indexes walked by the size of
    // expected.
    ASSERT_EQ(walked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(pfc::guid_equal(walked[i], expected[i])) << i;
}

TEST(registration, every_factory_hands_out_its_one_static_instance) {
    for (service_factory_base* f = client().get_service_list(); f; f = f->get_next()) {
        service_ptr_t<service_base> first, second;
        f->instance_create(first);
        f->instance_create(second);
        ASSERT_TRUE(first.is_valid());
        EXPECT_EQ(first.get_ptr(), second.get_ptr());
        // Two pointers hold the object here, so a counted object would return 3 and then 2. The
        // constant 1 shows that the static instance keeps no count.
        EXPECT_EQ(first->service_add_ref(), 1);
        EXPECT_EQ(first->service_release(), 1);
        service_ptr_t<service_base> self;
        EXPECT_TRUE(first->service_query(self, f->get_class_guid()));
        EXPECT_EQ(self.get_ptr(), first.get_ptr());
    }
}

TEST(registration, version_record_names_the_component) {
    const auto version = registered<componentversion>();
    ASSERT_TRUE(version.is_valid());
    pfc::string8 name, number, about, file;
    version->get_component_name(name);
    version->get_component_version(number);
    version->get_about_message(about);
    version->get_file_name(file);
    EXPECT_EQ(name.str(), "Velmarin");
    EXPECT_EQ(number.str(), "1.04");
    const std::string heading = "Executes external applications per group\n\n";
    EXPECT_EQ(about.str().substr(0, heading.size()), heading);
    // substr throws when the text is shorter than the heading, so a message cut short still fails
    // the test, as an exception.
    const std::string credits = about.str().substr(heading.size());
    EXPECT_FALSE(credits.empty());
    EXPECT_EQ(credits.find('\n'), std::string::npos);
    EXPECT_EQ(file.str(), "quillet.dll");

    // The pointer starts out filled, to show that a refused query leaves the caller's pointer as
    // it was and does not clear it.
    service_ptr_t<service_base> held(static_cast<service_base*>(version.get_ptr()));
    EXPECT_FALSE(version->service_query(held, component_installation_validator::class_guid));
    EXPECT_EQ(held.get_ptr(), static_cast<service_base*>(version.get_ptr()));
}

TEST_F(library_path, version_record_gives_the_file_name_as_the_host_gave_it) {
    // Path and file name disagree on purpose: a name taken from the path would come out as
    // renamed.dll.
    client().set_library_path("C:\\Elsewhere\\renamed.dll", "Not The Path's Name.DLL");
    pfc::string8 file;
    registered<componentversion>()->get_file_name(file);
    EXPECT_EQ(file.str(), "Not The Path's Name.DLL");
}

TEST_F(library_path, validator_checks_the_file_name_part_of_the_given_path) {
    // The name starts after the last backslash, slash, bar or colon and has to match in exact
    // case. "C:quillet.dll" is cut after the colon and passes; "C:\Player\quillet.dll\" leaves an
    // empty name and fails.
    const struct {
        const char* full_path;
        bool installed;
    } cases[] = {
        {"C:\\Program Files\\Player\\components\\quillet.dll", true},
        {"C:\\Program Files\\Player\\components\\Quillet.dll", false},
        {"C:\\Program Files\\Player\\components\\QUILLET.DLL", false},
        {"C:/Player/components/quillet.dll", true},
        {"C:quillet.dll", true},
        {"archive.fb2k-component|quillet.dll", true},
        {"C:\\odd|name:quillet.dll", true},
        {"quillet.dll", true},
        {"C:\\Player\\quillet.dll\\", false},
        {"C:\\Player\\quillet.dll\\other.dll", false},
        {"C:\\Player\\quillet.dll.old", false},
        {"C:\\Player\\ quillet.dll", false},
        {"C:\\Player\\quillet.dl", false},
        {"", false},
        {nullptr, false},
    };
    const auto validator = registered<component_installation_validator>();
    ASSERT_TRUE(validator.is_valid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full_path ? c.full_path : "(no path)");
        // The file name stays right in every row, so a check that looked at it and not at the path
        // would fail the false rows. The one validator is asked again after each change, so it has
        // to read the path at the time of the call.
        client().set_library_path(c.full_path, "quillet.dll");
        EXPECT_EQ(validator->is_installed_correctly(), c.installed);
    }
}

TEST(registration, linked_component_under_its_own_name_is_installed_correctly) {
    EXPECT_TRUE(registered<component_installation_validator>()->is_installed_correctly());
}

}  // namespace
