#include "runner/host_program_folder.h"

#include <string_view>

#include "pfc/string.h"
#include "shared.h"

namespace {

// Found once and kept until the component is unloaded.
pfc::string8 g_host_program_folder;

void find_host_program_folder() {
    uGetModuleFileName(nullptr, g_host_program_folder);
    const size_t separator = g_host_program_folder.view().find_last_of("\\/|:");
    // Without any separator it stays empty, and the next run looks again.
    g_host_program_folder.truncate(separator == std::string_view::npos ? 0 : separator + 1);
}

}  // namespace

void enter_host_program_folder() {
    if (g_host_program_folder.is_empty()) find_host_program_folder();
    uSetCurrentDirectory(g_host_program_folder);
}
