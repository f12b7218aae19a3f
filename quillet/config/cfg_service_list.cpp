#include "config/cfg_service_list.h"

void cfg_service_list::get_data_raw(stream_writer*, abort_callback&) {}
void cfg_service_list::set_data_raw(stream_reader*, size_t, abort_callback&) {}
