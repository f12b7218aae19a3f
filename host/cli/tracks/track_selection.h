#pragma once
// The tracks that a command works on: every library track in library order, or the rows that
// --tracks names as rows and ranges of rows (5,9-12; repeats allowed), narrowed by
// --select QUERY to the tracks that match the host's query.
#include "command_arguments.h"
#include "sdk/metadb_handle.h"

class host_session;

// The options that select_tracks reads.
inline const std::set<std::string> track_selection_options = {"--select", "--tracks"};

metadb_handle_list_t select_tracks(host_session& session, const command_arguments& arguments);
