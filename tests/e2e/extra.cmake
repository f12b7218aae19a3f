find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME e2e COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/blackbox_test.py
         --build ${CMAKE_BINARY_DIR})
set_tests_properties(e2e PROPERTIES TIMEOUT 600)
