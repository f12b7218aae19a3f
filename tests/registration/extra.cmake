# host.exe with quillet.dll over profiles written by the test itself.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME host_profile COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/registration/host_profile_test.py
         --build ${CMAKE_BINARY_DIR})
set_tests_properties(host_profile PROPERTIES TIMEOUT 600)
