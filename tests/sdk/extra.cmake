# A second module for the tests of failures that cross a module boundary.
add_library(test_sdk_module SHARED ${CMAKE_CURRENT_LIST_DIR}/module/cross_module.cpp)
set_target_properties(test_sdk_module PROPERTIES PREFIX "")
target_include_directories(test_sdk_module PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(test_sdk_module PRIVATE sdk)
target_link_libraries(test_sdk PRIVATE test_sdk_module)
# The host's sort is tested in its parts too.
target_include_directories(test_sdk PRIVATE ${CMAKE_SOURCE_DIR}/sdk/src)
