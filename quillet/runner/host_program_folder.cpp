#include "runner/host_program_folder.h"

#include <string_view>

#include "pfc/string.h"
#include "shared.h"

namespace {

// Found once and kept until the component is unloaded.
pfc::string8 g_host_program_folder;

void find_host_program_folder() {
    uGetModuleFileName(nullptr, g_host_program_folder);
    // Without any separator it stays empty, and the next run looks again.
    g_host_program_folder.truncate(program_folder(g_host_program_folder.view()).size());
}

}  // namespace

std::string_view program_folder(std::string_view program_path) {
    const size_t separator = program_path.find_last_of("\\/|:");
    return program_path.substr(0, separator == std::string_view::npos ? 0 : separator + 1);
}

void enter_host_program_folder() {
    if (g_host_program_folder.is_empty()) find_host_program_folder();
    uSetCurrentDirectory(g_host_program_folder);
}
