# The replaced allocator; the samples of the storage fuzz tests, the run tests' fixture and
# lifetime check, the page's and the menu's fixtures: the loops work the same operations.
include(${CMAKE_CURRENT_LIST_DIR}/allocator/replaced_allocator.cmake)
use_replaced_allocator(test_out_of_memory)
target_sources(test_out_of_memory PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../fuzz_storage/stored_list_samples.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../runner/run_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/../prefs/page_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../menu/built_menu.cpp)
target_include_directories(test_out_of_memory PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../fuzz_storage
    ${CMAKE_CURRENT_LIST_DIR}/../runner ${CMAKE_CURRENT_LIST_DIR}/../lifetimes ${CMAKE_CURRENT_LIST_DIR}/../prefs
    ${CMAKE_CURRENT_LIST_DIR}/../menu ${CMAKE_CURRENT_LIST_DIR}/../load)
