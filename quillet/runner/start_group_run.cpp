#include "runner/start_group_run.h"

void start_group_run(uint32_t, metadb_handle_list_cref) {}
