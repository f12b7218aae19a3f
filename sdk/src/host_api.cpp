/*
 * Defines the global pointer to the host's API, null at start.
 */
#include "sdk/service.h"

foobar2000_api* g_foobar2000_api = nullptr;
