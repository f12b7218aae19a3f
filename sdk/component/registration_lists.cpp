// Heads of this module's registration lists. Constant-initialised, so every static factory
// and variable can link itself in during static initialisation, whatever the order of units.
#include "sdk/cfg_var.h"
#include "sdk/service.h"

service_factory_base* service_factory_base::list_head = nullptr;
cfg_var_reader* cfg_var_reader::g_list = nullptr;
cfg_var_writer* cfg_var_writer::g_list = nullptr;
