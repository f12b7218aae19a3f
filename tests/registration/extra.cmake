# host.exe with quillet.dll over profiles written by the test itself.
add_host_exe_test(host_profile ${CMAKE_CURRENT_LIST_DIR}/host_profile_test.py)
add_host_exe_test(profile_files ${CMAKE_CURRENT_LIST_DIR}/profile_files_test.py)
# Readers in loops beside a writer on one profile, as separate host.exe processes.
add_host_exe_test(profile_beside_readers ${CMAKE_CURRENT_LIST_DIR}/profile_beside_readers_test.py)
# What the installed quillet.dll and host.exe carry, read from their symbol and export tables.
add_host_exe_test(shipped_dll ${CMAKE_CURRENT_LIST_DIR}/shipped_dll_test.py)
# Writers on one profile whose config.lock is deleted or replaced, and a prefs beside a repair.
add_host_exe_test(profile_writers ${CMAKE_CURRENT_LIST_DIR}/profile_writers_test.py)
# What prefs … hold saves when a file or the folder of the profile fails it, and its last place.
add_host_exe_test(profile_hold_saves ${CMAKE_CURRENT_LIST_DIR}/profile_hold_saves_test.py)
# The names of a profile: its folder as Windows reads it, host.exe's temporaries and kept copies.
add_host_exe_test(profile_names ${CMAKE_CURRENT_LIST_DIR}/profile_names_test.py)
