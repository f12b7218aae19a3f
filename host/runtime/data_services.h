#pragma once
// The host's data services: title-format compiler, search filters, the local file system and
// random numbers. Each is one static instance that lives as long as the process.
#include "service_registry.h"

void register_data_services(service_registry& registry);
