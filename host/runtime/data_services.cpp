/*
 * Creates the four data services on the first call and registers each under the entry point class
 * named in its add call.
 */
#include "data_services.h"

#include "local_filesystem.h"
#include "random_number_service.h"
#include "search_filter_service.h"
#include "titleformat_compiler_service.h"

void register_data_services(service_registry& registry) {
    // Being static, the objects are shared by later registries in the process, random generator
    // state included.
    static service_impl_single_t<titleformat_compiler_service> compiler;
    static service_impl_single_t<search_filter_service> filters;
    static service_impl_single_t<local_filesystem> files;
    static service_impl_single_t<random_number_service> random_numbers;
    registry.add<titleformat_compiler>(&compiler);
    registry.add<search_filter_manager>(&filters);
    registry.add<filesystem>(&files);
    registry.add<genrand_service>(&random_numbers);
}
