#pragma once
// Puts a test's own service registry in place of the host API object for one test.
#include <utility>

#include "sdk/service.h"
#include "service_registry.h"

class scoped_host_api {
public:
    explicit scoped_host_api(foobar2000_api* api) : m_previous(std::exchange(g_foobar2000_api, api)) {}
    ~scoped_host_api() { g_foobar2000_api = m_previous; }
    scoped_host_api(const scoped_host_api&) = delete;
    scoped_host_api& operator=(const scoped_host_api&) = delete;

private:
    foobar2000_api* m_previous;
};

// A registry that is the host API object while it lives.
class test_registry {
public:
    test_registry() : m_scope(&m_registry) {}
    service_registry& operator*() { return m_registry; }
    service_registry* operator->() { return &m_registry; }

private:
    service_registry m_registry;
    scoped_host_api m_scope;
};
