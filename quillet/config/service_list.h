#pragma once
// The ordered list of services, the component's only persistent state. Only the main thread
// changes it; runs work on a copy of their record.
#include <cstddef>
#include <vector>

#include "config/service_properties.h"

class service_list {
public:
    size_t get_count() const { return m_records.size(); }
    // i must be below get_count()
    service_properties& get_item_ref(size_t i) { return m_records[i]; }
    const service_properties& get_item(size_t i) const { return m_records[i]; }
    void add_item(const service_properties& record) { m_records.push_back(record); }
    void remove_by_idx(size_t i) { m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i)); }
    void swap_items(size_t i, size_t j) { std::swap(m_records[i], m_records[j]); }
    void set_size(size_t n) { m_records.resize(n); }
    // Gives the storage back too: a damaged stored count may have reserved much of the
    // address space.
    void remove_all() { std::vector<service_properties>().swap(m_records); }

private:
    std::vector<service_properties> m_records;
};
