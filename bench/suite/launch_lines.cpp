/*
 * Builds the path of the program to start and, for each album index, one UTF-16 command line: the
 * quoted program followed by the quoted path of each of the album's tracks.
 */
#include "launch_lines.h"

#include "child_process.h"
#include "generated_library.h"
#include "pfc/string_convert.h"
#include "program_folder.h"

std::string exit_at_once_path() { return pfc::utf8_from_utf16(host_program_folder() + L"exit_at_once.exe"); }

std::vector<std::wstring> exit_at_once_command_lines(const std::string& program, size_t album_count) {
    std::vector<std::wstring> out;
    for (size_t album = 0; album < album_count; ++album) {
        std::string line = "\"" + program + "\"";
        for (size_t track = 0; track < tracks_per_album; ++track)
            line += " \"" + generated_track_path(album, track) + "\"";
        out.push_back(pfc::utf16_from_utf8(line));
    }
    return out;
}
