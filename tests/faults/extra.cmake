# The run tests' fixture and the lifetime check, shared with the other reliability tests.
target_sources(test_faults PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../runner/run_fixture.cpp)
target_include_directories(test_faults PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../runner ${CMAKE_CURRENT_LIST_DIR}/../lifetimes)
