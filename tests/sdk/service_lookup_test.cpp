// Finding host services by their interface: the one service, every service, an extension.
#include <gtest/gtest.h>

#include <string>

#include "scoped_host_api.h"
#include "sdk/genrand.h"
#include "sdk/metadb_io.h"

namespace {

// Registers small service objects under an interface's class_guid and checks how they are found: a
// single one through standard_api_create_t, all through service_enum_t, and an extended interface
// through standard_api_create_extension_t. fixed_genrand answers with the number it was given, so
// a result tells which instance was reached. The two metadb_io classes differ in the interface
// they derive from and in what is_busy() answers. Registries live for one test, block or loop pass
// and are filled before the lookup.
class fixed_genrand : public genrand_service {
public:
    explicit fixed_genrand(uint32_t value) : m_value(value) {}
    void seed(uint32_t) override {}
    uint32_t genrand(uint32_t) override { return m_value; }

private:
    uint32_t m_value;
};

class plain_metadb_io : public metadb_io {
public:
    bool is_busy() override { return false; }
};

class metadb_io_with_v2 : public metadb_io_v2 {
public:
    bool is_busy() override { return true; }
    void load_info_async(metadb_handle_list_cref, t_load_info_type, HWND, uint32_t,
                         const metadb_io_callback_notify::ptr&) override {}
};

// Turns the outcome of a lookup into text: the exception's message, or an empty string on success.
// Catching the base type lets one table hold both kinds of failure.
std::string failure_of_single_lookup() {
    try {
        standard_api_create_t<genrand_service>();
        return "";
    } catch (const pfc::exception& e) {
        return e.what();
    }
}

}  // namespace

TEST(service_lookup, single_lookup_needs_exactly_one_service) {
    struct row {
        int services;  // negative: no host API object at all
        const char* failure;
    };
    for (const row& r : {row{-1, "Service not found"}, row{0, "Service not found"}, row{1, ""},
                         row{2, "Service duplicated"}, row{3, "Service duplicated"}}) {
        // Declared before scope, so that scope, which is given its address, is destroyed first.
        service_registry registry;
        for (int i = 0; i < r.services; ++i)
            registry.add(genrand_service::class_guid, fb2k_service_new<fixed_genrand>(7));
        // For -1 the loop has added nothing and the scope gets a null pointer; for 0 it gets an
        // empty registry. Both must fail with the same text.
        scoped_host_api scope(r.services < 0 ? nullptr : &registry);
        EXPECT_EQ(failure_of_single_lookup(), r.failure) << r.services << " services";
    }
}

TEST(service_lookup, failures_are_their_own_types) {
    {
        test_registry registry;
        EXPECT_THROW(standard_api_create_t<genrand_service>(), exception_service_not_found);
    }
    // The registry of the block above has ended, so only the two services added here count.
    test_registry registry;
    registry->add(genrand_service::class_guid, fb2k_service_new<fixed_genrand>(1));
    registry->add(genrand_service::class_guid, fb2k_service_new<fixed_genrand>(2));
    EXPECT_THROW(standard_api_create_t<genrand_service>(), exception_service_duplicated);
}

TEST(service_lookup, single_lookup_gives_the_registered_instance) {
    test_registry registry;
    auto instance = fb2k_service_new<fixed_genrand>(42);
    registry->add(genrand_service::class_guid, instance);
    auto found = standard_api_create_t<genrand_service>();
    // Another object holding 42 would pass the next check too, so the pointers are compared as
    // well.
    EXPECT_EQ(found.get_ptr(), instance.get_ptr());
    EXPECT_EQ(found->genrand(100), 42u);
}

TEST(service_lookup, enumeration_visits_every_service_in_registration_order) {
    test_registry registry;
    for (uint32_t value : {5u, 6u, 7u})
        registry->add(genrand_service::class_guid, fb2k_service_new<fixed_genrand>(value));
    std::string seen;
    service_enum_t<genrand_service> services;
    // next() fills service and ends the loop by answering false. The numbers have one digit each,
    // so they join to "567" only in the order they were added.
    for (genrand_service::ptr service; services.next(service);) seen += std::to_string(service->genrand(10));
    EXPECT_EQ(seen, "567");
    EXPECT_EQ(fb2k_detail::service_count(genrand_service::class_guid), 3u);
}

TEST(service_lookup, enumeration_without_services_or_host_is_empty) {
    for (bool with_host : {false, true}) {
        service_registry registry;
        scoped_host_api scope(with_host ? &registry : nullptr);
        service_enum_t<genrand_service> services;
        genrand_service::ptr service;
        EXPECT_FALSE(services.next(service)) << with_host;
        EXPECT_EQ(fb2k_detail::service_count(genrand_service::class_guid), 0u) << with_host;
        // Index 0 is the first position, so failure there means that no service can be had by
        // index.
        service_ptr_t<service_base> nth;
        EXPECT_FALSE(fb2k_detail::service_create_nth(nth, genrand_service::class_guid, 0)) << with_host;
    }
}

TEST(service_lookup, extension_query) {
    {
        test_registry registry;
        registry->add(metadb_io::class_guid, fb2k_service_new<plain_metadb_io>());
        try {
            standard_api_create_extension_t<metadb_io_v2>();
            // FAIL also returns from the test, so what follows this block runs only after the
            // expected exception.
            FAIL() << "an extension that the service lacks was found";
        } catch (const exception_service_extension_not_found& e) {
            EXPECT_STREQ(e.what(), "Service extension not found");
        }
    }
    test_registry registry;
    // Registered under the base's class_guid, as in the block above, so only the object's class
    // decides whether the extension is found.
    registry->add(metadb_io::class_guid, fb2k_service_new<metadb_io_with_v2>());
    auto v2 = standard_api_create_extension_t<metadb_io_v2>();
    ASSERT_TRUE(v2.is_valid());
    EXPECT_TRUE(v2->is_busy());
}
