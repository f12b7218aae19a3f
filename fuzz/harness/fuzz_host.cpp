/*
 * Objects of static storage provide the services, and g_api finds them by class GUID. A lookup
 * gets a class's entry from service_enum_find_class and then takes a service from it by index.
 * start_fuzz_host fills g_api before publishing it through g_foobar2000_api; console lines then
 * gather in g_console until take_console_lines empties it.
 */
#include "fuzz_host.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "library_state.h"
#include "sdk/console.h"
#include "sdk/filesystem.h"
#include "sdk/search_filter.h"
#include "titleformat_compiler_service.h"

struct service_class {
    std::vector<service_base*> services;
};

namespace {

class console_lines : public console_receiver {
public:
    void print(const char* text, size_t length) override {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_lines.emplace_back(text, length);
    }
    // Empties the list under the same lock that returns it, so a line printed meanwhile from
    // another thread lands in exactly one result.
    std::vector<std::string> take() {
        const std::lock_guard<std::mutex> guard(m_lock);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

constexpr std::string_view file_scheme = "file://";

class file_locations : public filesystem {
public:
    bool is_our_path(const char* path) override { return std::string_view(path).starts_with(file_scheme); }
    bool get_display_path(const char* path, pfc::string_base& out) override {
        // Cuts the prefix's seven characters unchecked, so is_our_path must hold first; substr
        // throws on a shorter path.
        out = std::string_view(path).substr(file_scheme.size());
        return true;
    }
};

class field_present : public search_filter {
public:
    explicit field_present(const std::string& field) {
        // The brackets make a missing field give empty text instead of a placeholder, and test
        // takes empty text for no match.
        service_impl_single_t<titleformat_compiler_service>().compile(m_value, ("[%" + field + "%]").c_str());
    }
    bool test(const metadb_handle_ptr& track) override {
        pfc::string8 value;
        return m_value.is_valid() && track->format_title(nullptr, value, m_value, nullptr) && !value.is_empty();
    }
    void test_multi(metadb_handle_list_cref items, bool* matches) override {
        for (size_t i = 0; i < items.get_count(); ++i) matches[i] = test(items[i]);
    }

private:
    titleformat_object::ptr m_value;
};

class field_filters : public search_filter_manager {
public:
    search_filter::ptr create(const char* query) override {
        if (query[0] == '!') throw exception_search_query("not a query");
        return fb2k_service_new<field_present>(query);
    }
};

class fuzz_api final : public foobar2000_api {
public:
    template <class T>
    void add(T& service) {
        // Keeps a bare pointer, so the service must outlive its use through this object; services
        // of one class are indexed in the order of adding.
        m_classes[T::service_entrypoint::class_guid].services.push_back(as_service_base<T>(&service));
    }
    service_class_ref service_enum_find_class(const GUID& guid) override {
        const auto found = m_classes.find(guid);
        // Points into the map, whose entries stay put when others are added. The null for an
        // unregistered class must not reach service_enum_create or service_enum_get_count, which
        // dereference it.
        return found == m_classes.end() ? nullptr : &found->second;
    }
    bool service_enum_create(service_ptr_t<service_base>& out, service_class_ref cls, size_t index) override {
        if (index >= cls->services.size()) return false;
        out = cls->services[index];
        return true;
    }
    size_t service_enum_get_count(service_class_ref cls) override { return cls->services.size(); }
    HWND get_main_window() override { return nullptr; }
    bool is_main_thread() override { return true; }

private:
    std::map<GUID, service_class, pfc::guid_less> m_classes;
};

service_impl_single_t<console_lines> g_console;
service_impl_single_t<file_locations> g_files;
service_impl_single_t<field_filters> g_filters;
service_impl_single_t<titleformat_compiler_service> g_compiler;
fuzz_api g_api;

}  // namespace

// add only appends, so a second call would list every service twice.
void start_fuzz_host() {
    g_api.add<console_receiver>(g_console);
    g_api.add<filesystem>(g_files);
    g_api.add<search_filter_manager>(g_filters);
    g_api.add<titleformat_compiler>(g_compiler);
    g_foobar2000_api = &g_api;
    library_state::set_services_initialised(true);
}

std::vector<std::string> take_console_lines() { return g_console.take(); }
