# host.exe with quillet.dll over profiles written by the test itself.
add_host_exe_test(host_profile ${CMAKE_CURRENT_LIST_DIR}/host_profile_test.py)
add_host_exe_test(profile_files ${CMAKE_CURRENT_LIST_DIR}/profile_files_test.py)
# Readers in loops beside a writer on one profile, as separate host.exe processes.
add_host_exe_test(profile_beside_readers ${CMAKE_CURRENT_LIST_DIR}/profile_beside_readers_test.py)
# What the installed quillet.dll and host.exe carry, read from their symbol and export tables.
add_host_exe_test(shipped_dll ${CMAKE_CURRENT_LIST_DIR}/shipped_dll_test.py)
