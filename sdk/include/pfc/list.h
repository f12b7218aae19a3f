/*
 * Wraps a std::vector behind the method names of the host layer. Indexes are not checked, so
 * callers must keep them below get_count(). Iterators and item references come straight from the
 * vector, so adding or removing items can invalidate them.
 */
#pragma once
// Ordered list of values; the host layer's pfc::list_t, shared in layout by every module.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace pfc {

template <typename T>
class list_t {
public:
    list_t() = default;

    size_t get_count() const { return m_items.size(); }
    size_t get_size() const { return m_items.size(); }
    bool is_empty() const { return m_items.empty(); }
    const T& get_item(size_t i) const { return m_items[i]; }
    T& get_item_ref(size_t i) { return m_items[i]; }
    const T& operator[](size_t i) const { return m_items[i]; }
    T& operator[](size_t i) { return m_items[i]; }

    // Returns the index of the new item: adding to a list of 3 returns 3.
    size_t add_item(const T& item) { m_items.push_back(item); return m_items.size() - 1; }
    size_t add_item(T&& item) { m_items.push_back(std::move(item)); return m_items.size() - 1; }
    void add_items(const list_t& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    // Later items move down by one: removing index 1 from a, b, c puts c at index 1, so a loop
    // counting upwards must not advance after a removal.
    void remove_by_idx(size_t i) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i)); }
    void remove_all() { m_items.clear(); }
    void swap_items(size_t a, size_t b) { std::swap(m_items[a], m_items[b]); }
    // Shrinking drops items from the end; growing appends value-initialised ones, so an int list
    // 5, 6 set to size 4 becomes 5, 6, 0, 0.
    void set_size(size_t n) { m_items.resize(n); }
    void set_count(size_t n) { m_items.resize(n); }
    // Changes the capacity only; the count stays as it was.
    void reserve(size_t n) { m_items.reserve(n); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    std::vector<T>& vector() { return m_items; }
    const std::vector<T>& vector() const { return m_items; }

private:
    std::vector<T> m_items;
};

}  // namespace pfc
