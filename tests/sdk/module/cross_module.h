#pragma once
// A DLL of the sdk tests: throws and catches the host layer's failures on its own side.
#include <cstddef>

#ifdef CROSS_MODULE_EXPORTS
#define CROSS_MODULE_API extern "C" __declspec(dllexport)
#else
#define CROSS_MODULE_API extern "C" __declspec(dllimport)
#endif

enum class cross_module_failure { io_data_truncation, service_not_found, aborted };

CROSS_MODULE_API void cross_module_throw(cross_module_failure failure);
// Calls thrower and catches exception_io_data; answers whether it caught one, with its text.
CROSS_MODULE_API bool cross_module_catch_io_data(void (*thrower)(), char* message, size_t message_size);
