include(${CMAKE_SOURCE_DIR}/tests/support/allocator/replaced_allocator.cmake)
use_replaced_allocator(test_faults)

# The hostile patterns, queries and texts again under the guarded heap, where one byte past a
# block faults. The hundred thousand tracks would need more address space than it has.
add_test(NAME faults_guarded COMMAND test_faults --gtest_filter=hostile_input.*:-hostile_input.a_hundred_thousand_tracks
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(faults_guarded PROPERTIES TIMEOUT 600 ENVIRONMENT "VELMARIN_GUARDED_HEAP=1")
