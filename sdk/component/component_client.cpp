#include "sdk/component_client.h"


extern "C" foobar2000_client* foobar2000_get_interface(foobar2000_api* api, HINSTANCE) {
    g_foobar2000_api = api;
    return nullptr;  // the client object comes next
}
