// Message windows go to the host's one popup service.
#include "sdk/popup_message.h"

#include <gtest/gtest.h>

#include <string>

#include "scoped_host_api.h"

namespace {

// Registers a popup service that records its calls, then checks what popup_message::g_show hands
// to it. Each call appends title, message and icon number to one string, so the number and order
// of calls are checked along with their contents. With an empty registry the same call must throw.
class recording_popup : public popup_message {
public:
    void show_ex(const char* message, size_t message_length, const char* title, size_t title_length,
                 t_icon icon) override {
        shown += std::string(title, title_length) + "|" + std::string(message, message_length) + "|" +
                 std::to_string(icon) + ";";
    }
    std::string shown;
};

}  // namespace

TEST(popup_message, shows_text_title_and_icon) {
    test_registry registry;
    auto popup = fb2k_service_new<recording_popup>();
    registry->add(popup_message::class_guid, popup);
    // No icon is given here, and the record must then show 0.
    popup_message::g_show("No input items.\n", "Velmarin");
    // The literal is split because e is a hex digit and would otherwise join the escape before it.
    popup_message::g_show(
        "Gr\xC3\xBC\xC3\x9F"
        "e",
        "Velmarin", popup_message::icon_error);
    EXPECT_EQ(popup->shown,
              "Velmarin|No input items.\n|0;Velmarin|Gr\xC3\xBC\xC3\x9F"
              "e|1;");
}

TEST(popup_message, missing_service_is_an_error) {
    test_registry registry;
    EXPECT_THROW(popup_message::g_show("text", "Velmarin"), exception_service_not_found);
}
