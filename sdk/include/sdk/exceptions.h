#pragma once
// Failures of the host layer. Each class is complete in this header so that a failure thrown
// in one module (host.exe) is caught by its type in another (quillet.dll); the shared C++
// runtime compares the types by name.
#include <stdexcept>
#include <string>

namespace pfc {
class exception : public std::exception {
public:
    exception() : m_message("Unknown error") {}
    explicit exception(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class exception_invalid_params : public exception {
public:
    exception_invalid_params() : exception("Invalid parameters") {}
    explicit exception_invalid_params(std::string message) : exception(std::move(message)) {}
};
}  // namespace pfc

class exception_service_not_found : public pfc::exception {
public:
    exception_service_not_found() : exception("Service not found") {}
};

class exception_service_duplicated : public pfc::exception {
public:
    exception_service_duplicated() : exception("Service duplicated") {}
};

class exception_service_extension_not_found : public pfc::exception {
public:
    exception_service_extension_not_found() : exception("Service extension not found") {}
};

class exception_aborted : public pfc::exception {
public:
    exception_aborted() : exception("User abort") {}
};

class exception_io : public pfc::exception {
public:
    exception_io() : exception("I/O error") {}
    explicit exception_io(std::string message) : exception(std::move(message)) {}
};

class exception_io_data : public exception_io {
public:
    exception_io_data() : exception_io("Unsupported format or corrupted file") {}
    explicit exception_io_data(std::string message) : exception_io(std::move(message)) {}
};

class exception_io_data_truncation : public exception_io_data {
public:
    exception_io_data_truncation() : exception_io_data("Unsupported format or corrupted file") {}
};

// A search query that the host's filter does not accept.
class exception_search_query : public pfc::exception {
public:
    explicit exception_search_query(std::string message) : exception(std::move(message)) {}
};
