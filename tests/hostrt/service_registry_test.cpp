// The registry: services by entry point, host services and component factories side by side.
#include "service_registry.h"

#include <gtest/gtest.h>

#include "sdk/genrand.h"

namespace {

// Answers its own number whatever the bound, so a draw tells which registered service was reached.
class numbered_random : public genrand_service {
public:
    explicit numbered_random(uint32_t number) : m_number(number) {}
    void seed(uint32_t) override {}
    uint32_t genrand(uint32_t) override { return m_number; }

private:
    uint32_t m_number;
};

// Factories link themselves into this module's list; these tests keep them out of it.
struct private_factory_list {
    // Takes the module's list away and leaves it empty, then puts it back at the end of the scope.
    // Declare it before the factories: locals go in reverse order, so the old head returns after
    // they are gone.
    service_factory_base* saved = std::exchange(service_factory_base::list_head, nullptr);
    ~private_factory_list() { service_factory_base::list_head = saved; }
};

// Gives 0 when nothing is created, so the services under test need numbers other than 0.
uint32_t number_of(service_registry& registry, service_class_ref cls, size_t index) {
    service_ptr_t<service_base> found;
    if (!registry.service_enum_create(found, cls, index)) return 0;
    service_ptr_t<genrand_service> random;
    // The cast holds only for the class of genrand_service. Detach and attach pass on the one
    // reference, so none is lost or released twice.
    random.attach(static_cast<genrand_service*>(found.detach()));
    return random->genrand(0);
}

TEST(service_registry_test, counts_and_creates_services_of_an_entry_point_in_registration_order) {
    service_registry registry;
    private_factory_list scope;
    service_factory_single_t<numbered_random> first_factory(3);
    service_factory_single_t<numbered_random> second_factory(4);  // the list's head
    registry.add(fb2k_service_new<numbered_random>(1).get_ptr());
    registry.add(fb2k_service_new<numbered_random>(2).get_ptr());
    // Each new factory links in at the head, so the walk meets 4 before 3; after the two services
    // added directly, the order is 1, 2, 4, 3.
    registry.add_factories(service_factory_base::list_head);

    service_class_ref cls = registry.service_enum_find_class(genrand_service::class_guid);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(registry.service_enum_get_count(cls), 4u);
    EXPECT_EQ(number_of(registry, cls, 0), 1u);
    EXPECT_EQ(number_of(registry, cls, 1), 2u);
    EXPECT_EQ(number_of(registry, cls, 2), 4u);
    EXPECT_EQ(number_of(registry, cls, 3), 3u);
    EXPECT_EQ(number_of(registry, cls, 4), 0u) << "past the end";
    EXPECT_EQ(registry.all_of<genrand_service>().size(), 4u);

    // Only the services that came from factories go; 1 and 2 stay, and the class found earlier can
    // still be counted. The registry outlives both factories here, being declared before them.
    registry.remove_factories();
    EXPECT_EQ(registry.service_enum_get_count(cls), 2u);
}

TEST(service_registry_test, an_entry_point_without_services_has_no_class) {
    service_registry registry;
    EXPECT_EQ(registry.service_enum_find_class(genrand_service::class_guid), nullptr);
    // A null class, as the lookup above gives, is a valid argument: it counts 0 services and
    // creates none.
    EXPECT_EQ(registry.service_enum_get_count(nullptr), 0u);
    service_ptr_t<service_base> out;
    EXPECT_FALSE(registry.service_enum_create(out, nullptr, 0));
    EXPECT_TRUE(registry.all_of<genrand_service>().empty());
}

TEST(service_registry_test, answers_the_main_window_and_thread) {
    service_registry registry;
    // Not a real window: the handle is only stored and compared.
    registry.set_main_window(reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(registry.get_main_window(), reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(registry.is_main_thread());
    // Starts as true, so the check below fails unless the other thread really wrote its answer;
    // the join makes the read safe to order after that write.
    bool elsewhere = true;
    std::thread other([&] { elsewhere = registry.is_main_thread(); });
    other.join();
    EXPECT_FALSE(elsewhere);
}

}  // namespace
