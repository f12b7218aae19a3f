# host.exe prefs end to end: the page inside host.exe, driven through its command line.
add_host_exe_test(prefs_command ${CMAKE_CURRENT_LIST_DIR}/prefs_command_test.py)
