/*
 * Cuts the file name off the executable's path, which a null module handle selects.
 */
#include "program_folder.h"

#include "path_parts.h"
#include "pfc/string.h"
#include "pfc/string_convert.h"
#include "shared.h"

std::wstring host_program_folder() {
    pfc::string8 path;
    uGetModuleFileName(nullptr, path);
    return folder_of(pfc::utf16_from_utf8(path.view()));
}
