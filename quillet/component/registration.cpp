// Everything the component registers, in one translation unit: static objects of one unit
// are constructed in the order written here, and the host walks the factory list in reverse.
#include "component/display_name.h"
#include "component/component_installation_validator_filename.h"
#include "config/cfg_service_list.h"
#include "sdk/componentversion.h"
#include "sdk/core_api.h"
#include "ui/contextmenu_item_quillet.h"
#include "ui/preferences_page_quillet.h"

namespace {

constexpr GUID guid_cfg_service_list = {0x3a0c3c1c, 0x23a7, 0x4bd9, {0x87, 0xe1, 0x7f, 0x2f, 0xb4, 0xf7, 0x03, 0xae}};

class componentversion_myimpl : public componentversion {
public:
    void get_file_name(pfc::string_base& out) override { out = core_api::get_my_file_name(); }
    void get_component_name(pfc::string_base& out) override { out = display_name; }
    void get_component_version(pfc::string_base& out) override { out = "1.04"; }
    void get_about_message(pfc::string_base& out) override {
        out = "Executes external applications per group\n\nWritten by the Velmarin developers.";
    }
};

}  // namespace

cfg_service_list cfg_service_properties_list(guid_cfg_service_list);

static service_factory_single_t<preferences_page_quillet> g_preferences_page_factory;
static contextmenu_item_factory_t<contextmenu_item_quillet> g_contextmenu_item_factory;
static service_factory_single_t<componentversion_myimpl> g_componentversion_factory;
static service_factory_single_t<component_installation_validator_filename> g_installation_validator_factory(
    "quillet.dll");
