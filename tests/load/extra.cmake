# The run tests' fixture and the lifetime check, shared with the other reliability tests, and
# the progress dialog's abort button as the fault tests press it.
target_sources(test_load PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../runner/run_fixture.cpp)
target_include_directories(test_load PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../runner ${CMAKE_CURRENT_LIST_DIR}/../lifetimes
    ${CMAKE_CURRENT_LIST_DIR}/../faults)
