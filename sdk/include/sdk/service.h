#pragma once
// The service model: reference-counted objects behind abstract interfaces, found through the
// host API object by the GUID of their interface. Both sides are built with the same compiler,
// so these vtables are the binary interface between host.exe and a component.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "sdk/exceptions.h"
#include "sdk/guid.h"

class service_base;

template <class T>
class service_ptr_t {
public:
    service_ptr_t() noexcept = default;
    service_ptr_t(std::nullptr_t) noexcept {}
    service_ptr_t(T* p) noexcept : m_ptr(p) { if (m_ptr) m_ptr->service_add_ref(); }
    service_ptr_t(const service_ptr_t& other) noexcept : service_ptr_t(other.m_ptr) {}
    service_ptr_t(service_ptr_t&& other) noexcept : m_ptr(other.detach()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    service_ptr_t(const service_ptr_t<U>& other) noexcept : service_ptr_t(other.get_ptr()) {}
    ~service_ptr_t() { release(); }

    service_ptr_t& operator=(const service_ptr_t& other) noexcept {
        if (this != &other) *this = other.m_ptr;
        return *this;
    }
    service_ptr_t& operator=(service_ptr_t&& other) noexcept {
        if (this != &other) attach(other.detach());
        return *this;
    }
    service_ptr_t& operator=(T* p) noexcept {
        if (p) p->service_add_ref();  // before the release: p may be what we hold
        attach(p);
        return *this;
    }

    void release() noexcept {
        if (T* p = std::exchange(m_ptr, nullptr)) p->service_release();
    }
    // Takes over a reference that the caller already owns.
    void attach(T* p) noexcept {
        T* old = std::exchange(m_ptr, p);
        if (old) old->service_release();
    }
    T* detach() noexcept { return std::exchange(m_ptr, nullptr); }

    T* get_ptr() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    bool is_valid() const noexcept { return m_ptr != nullptr; }
    bool is_empty() const noexcept { return m_ptr == nullptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    friend bool operator==(const service_ptr_t& a, const service_ptr_t& b) noexcept { return a.m_ptr == b.m_ptr; }

    // Asks the object for another of its interfaces.
    template <class U>
    bool service_query_t(service_ptr_t<U>& out) const;

private:
    T* m_ptr = nullptr;
};

// Base of every service interface. Slot order: release, add reference, interface query.
class service_base {
public:
    virtual int service_release() noexcept = 0;
    virtual int service_add_ref() noexcept = 0;
    virtual bool service_query(service_ptr_t<service_base>& out, const GUID& interface_guid) = 0;

    using service_interface = service_base;

protected:
    service_base() = default;
    service_base(const service_base&) = default;
    ~service_base() = default;
};

template <class T>
template <class U>
bool service_ptr_t<T>::service_query_t(service_ptr_t<U>& out) const {
    service_ptr_t<service_base> found;
    if (!m_ptr || !m_ptr->service_query(found, U::class_guid)) return false;
    out.attach(static_cast<U*>(found.detach()));
    return true;
}

// Declares an interface: its GUID, its parent interface (for the interface query) and the
// entry point interface under which its implementations are registered.
#define FB2K_SERVICE_INTERFACE(THIS, PARENT, ...)             \
public:                                                         \
    static constexpr GUID class_guid = __VA_ARGS__;             \
    using service_interface = THIS;                             \
    using parent_interface = PARENT;                            \
    using ptr = service_ptr_t<THIS>;                            \
                                                                \
protected:                                                      \
    THIS() = default;                                           \
    THIS(const THIS&) = default;                                \
    ~THIS() = default;                                          \
                                                                \
public:

#define FB2K_SERVICE_ENTRYPOINT(THIS, ...)                      \
    FB2K_SERVICE_INTERFACE(THIS, service_base, __VA_ARGS__)     \
    using service_entrypoint = THIS;

#define FB2K_SERVICE_EXTENSION(THIS, PARENT, ...)               \
    FB2K_SERVICE_INTERFACE(THIS, PARENT, __VA_ARGS__)

// Answers the interface query for I and every interface that I extends, most derived first.
template <class I>
bool service_query_chain(service_base* self, service_ptr_t<service_base>& out, const GUID& guid) {
    if constexpr (std::is_same_v<I, service_base>) {
        return false;
    } else {
        if (pfc::guid_equal(guid, I::class_guid)) {
            out = self;
            return true;
        }
        return service_query_chain<typename I::parent_interface>(self, out, guid);
    }
}

template <class T>
service_base* as_service_base(T* p) {
    return static_cast<service_base*>(static_cast<typename T::service_interface*>(p));
}

// Heap object with an atomic reference count; deleted when the last reference goes.
template <class T>
class service_impl_t final : public T {
public:
    template <class... A>
    explicit service_impl_t(A&&... args) : T(std::forward<A>(args)...) {}
    int service_add_ref() noexcept override { return ++m_count; }
    int service_release() noexcept override {
        const int n = --m_count;
        if (n == 0) delete this;
        return n;
    }
    bool service_query(service_ptr_t<service_base>& out, const GUID& guid) override {
        return service_query_chain<typename T::service_interface>(as_service_base<T>(this), out, guid);
    }

private:
    std::atomic<int> m_count{0};
};

// Static object whose reference counting does nothing.
template <class T>
class service_impl_single_t final : public T {
public:
    template <class... A>
    explicit service_impl_single_t(A&&... args) : T(std::forward<A>(args)...) {}
    int service_add_ref() noexcept override { return 1; }
    int service_release() noexcept override { return 1; }
    bool service_query(service_ptr_t<service_base>& out, const GUID& guid) override {
        return service_query_chain<typename T::service_interface>(as_service_base<T>(this), out, guid);
    }
};

template <class T, class... A>
service_ptr_t<T> fb2k_service_new(A&&... args) {
    return service_ptr_t<T>(new service_impl_t<T>(std::forward<A>(args)...));
}

// --- The host API object -------------------------------------------------------------------

struct service_class;  // opaque to components
using service_class_ref = service_class*;

class foobar2000_api {
public:
    // null when no service is registered under that entry point GUID
    virtual service_class_ref service_enum_find_class(const GUID& entrypoint_guid) = 0;
    virtual bool service_enum_create(service_ptr_t<service_base>& out, service_class_ref cls, size_t index) = 0;
    virtual size_t service_enum_get_count(service_class_ref cls) = 0;
    virtual HWND get_main_window() = 0;
    virtual bool is_main_thread() = 0;

protected:
    foobar2000_api() = default;
    ~foobar2000_api() = default;
};

// Set once per module: by the entry point in a component, by the host at its start.
extern foobar2000_api* g_foobar2000_api;

namespace fb2k_detail {
size_t service_count(const GUID& entrypoint_guid);
// Throws exception_service_not_found or exception_service_duplicated unless exactly one exists.
service_ptr_t<service_base> service_create_single(const GUID& entrypoint_guid);
bool service_create_nth(service_ptr_t<service_base>& out, const GUID& entrypoint_guid, size_t index);
}  // namespace fb2k_detail

// The one registered service of entry point T.
template <class T>
service_ptr_t<T> standard_api_create_t() {
    static_assert(std::is_same_v<typename T::service_entrypoint, T>, "look services up by their entry point");
    service_ptr_t<T> out;
    out.attach(static_cast<T*>(fb2k_detail::service_create_single(T::class_guid).detach()));
    return out;
}

// The one registered service of T's entry point, asked for its extension T.
template <class T>
service_ptr_t<T> standard_api_create_extension_t() {
    auto base = standard_api_create_t<typename T::service_entrypoint>();
    service_ptr_t<T> out;
    if (!base.service_query_t(out)) throw exception_service_extension_not_found();
    return out;
}

// Every registered service of entry point T, in registration order.
template <class T>
class service_enum_t {
public:
    service_enum_t() : m_count(fb2k_detail::service_count(T::class_guid)) {}
    bool next(service_ptr_t<T>& out) {
        while (m_index < m_count) {
            service_ptr_t<service_base> found;
            if (fb2k_detail::service_create_nth(found, T::class_guid, m_index++)) {
                out.attach(static_cast<T*>(found.detach()));
                return true;
            }
        }
        return false;
    }

private:
    size_t m_count;
    size_t m_index = 0;
};

// --- Factories: how a component registers its services ---------------------------------------

class service_factory_base {
public:
    const GUID& get_class_guid() const { return m_guid; }
    service_factory_base* get_next() const { return m_next; }
    virtual void instance_create(service_ptr_t<service_base>& out) = 0;

    // Head of this module's factory list; factories link themselves in at the head.
    static service_factory_base* list_head;

protected:
    explicit service_factory_base(const GUID& guid) : m_guid(guid), m_next(list_head) { list_head = this; }
    ~service_factory_base() = default;

private:
    GUID m_guid;
    service_factory_base* m_next;
};

template <class T>
class service_factory_single_t : public service_factory_base {
public:
    template <class... A>
    explicit service_factory_single_t(A&&... args)
        : service_factory_base(T::service_entrypoint::class_guid), m_instance(std::forward<A>(args)...) {}
    void instance_create(service_ptr_t<service_base>& out) override { out = as_service_base<T>(&m_instance); }
    T& get_static_instance() { return m_instance; }

private:
    service_impl_single_t<T> m_instance;
};
