#pragma once
// A run of one service over the tracks on which the context menu was opened.
#include <cstdint>

#include "sdk/metadb_handle.h"

// Main thread only. Groups the selection and hands the run to the host's progress dialog;
// every outcome is shown to the user through the host.
void start_group_run(uint32_t service_index, metadb_handle_list_cref selection);
