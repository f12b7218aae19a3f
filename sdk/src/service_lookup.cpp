/*
 * Finds services by GUID through g_foobar2000_api. While that pointer is null every class counts
 * as unknown, so counting gives 0, creating by index gives false, and creating a single service
 * throws, as it also does when several are registered.
 */
#include "sdk/service.h"

namespace {

service_class_ref find_class(const GUID& entrypoint_guid) {
    return g_foobar2000_api ? g_foobar2000_api->service_enum_find_class(entrypoint_guid) : nullptr;
}

}  // namespace

size_t fb2k_detail::service_count(const GUID& entrypoint_guid) {
    service_class_ref cls = find_class(entrypoint_guid);
    return cls ? g_foobar2000_api->service_enum_get_count(cls) : 0;
}

service_ptr_t<service_base> fb2k_detail::service_create_single(const GUID& entrypoint_guid) {
    service_class_ref cls = find_class(entrypoint_guid);
    const size_t count = cls ? g_foobar2000_api->service_enum_get_count(cls) : 0;
    if (count == 0) throw exception_service_not_found();
    if (count > 1) throw exception_service_duplicated();
    service_ptr_t<service_base> out;
    // A count of 1 doesn't promise an instance: a failed creation is reported as not found too.
    if (!g_foobar2000_api->service_enum_create(out, cls, 0)) throw exception_service_not_found();
    return out;
}

bool fb2k_detail::service_create_nth(service_ptr_t<service_base>& out, const GUID& entrypoint_guid, size_t index) {
    service_class_ref cls = find_class(entrypoint_guid);
    return cls && g_foobar2000_api->service_enum_create(out, cls, index);
}
