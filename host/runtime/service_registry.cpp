/*
 * Keeps a list of entries per class GUID, each either a ready instance or a component's factory. A
 * caller first finds the class reference, then asks for the count and creates services by index.
 */
#include "service_registry.h"

struct service_class {};  // never dereferenced: a class reference is its entry in the map

void service_registry::add(const GUID& entrypoint_guid, const service_ptr_t<service_base>& instance) {
    m_classes[entrypoint_guid].push_back(entry{instance, nullptr});
}

void service_registry::add_factories(service_factory_base* head) {
    for (auto* factory = head; factory; factory = factory->get_next())
        m_classes[factory->get_class_guid()].push_back(entry{nullptr, factory});
}

// Emptied lists stay in the map, so class references remain usable, but the indexes of the
// remaining entries can shift.
void service_registry::remove_factories() {
    for (auto& [guid, entries] : m_classes) std::erase_if(entries, [](const entry& e) { return e.factory != nullptr; });
}

service_class_ref service_registry::service_enum_find_class(const GUID& entrypoint_guid) {
    auto found = m_classes.find(entrypoint_guid);
    if (found == m_classes.end()) return nullptr;
    // Map nodes do not move when other classes are added, so this address stays good while the
    // registry lives.
    return reinterpret_cast<service_class_ref>(&found->second);
}

bool service_registry::service_enum_create(service_ptr_t<service_base>& out, service_class_ref cls, size_t index) {
    if (!cls) return false;
    auto& entries = *reinterpret_cast<std::vector<entry>*>(cls);
    if (index >= entries.size()) return false;
    const entry& e = entries[index];
    if (e.factory) {
        // A factory is asked again at each call, whereas a host service hands out the same
        // instance.
        e.factory->instance_create(out);
    } else {
        out = e.instance;
    }
    return out.is_valid();
}

size_t service_registry::service_enum_get_count(service_class_ref cls) {
    return cls ? reinterpret_cast<std::vector<entry>*>(cls)->size() : 0;
}

bool service_registry::is_main_thread() { return GetCurrentThreadId() == m_main_thread; }
