# host.exe with quillet.dll over profiles written by the test itself.
add_host_exe_test(host_profile ${CMAKE_CURRENT_LIST_DIR}/host_profile_test.py)
add_host_exe_test(profile_files ${CMAKE_CURRENT_LIST_DIR}/profile_files_test.py)
