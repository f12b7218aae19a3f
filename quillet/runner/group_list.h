#pragma once
// The groups of one run, in order. Shared by the run job and the info reload that follows it;
// nobody changes it once the job has been handed to the host.
#include <memory>

#include "pfc/list.h"
#include "runner/live_instances.h"
#include "sdk/metadb_handle.h"

class group_list : public pfc::list_t<metadb_handle_list_t> COUNTED_FOR_TESTS(group_list) {};

using group_list_ptr = std::shared_ptr<group_list>;
