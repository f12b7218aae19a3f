# host.exe prefs end to end: the page inside host.exe, driven through its command line.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME prefs_command COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/prefs/prefs_command_test.py
         --build ${CMAKE_BINARY_DIR})
set_tests_properties(prefs_command PROPERTIES TIMEOUT 600)
