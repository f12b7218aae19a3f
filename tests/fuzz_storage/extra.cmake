# host.exe with quillet.dll, started as a child process like the host's own tests do.
add_dependencies(test_fuzz_storage host quillet)
include(${CMAKE_SOURCE_DIR}/tests/support/allocator/replaced_allocator.cmake)
use_replaced_allocator(test_fuzz_storage)

# The cuts and mutations again under the guarded heap, where one byte past a block faults. A
# count that memory can hold makes a million blocks, more than the guarded heap's address
# space: that test runs under the ordinary heap only.
add_test(NAME fuzz_storage_guarded COMMAND test_fuzz_storage --gtest_filter=cut_stream.*:mutated_streams.*:record_count.beyond_memory*
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(fuzz_storage_guarded PROPERTIES TIMEOUT 600 ENVIRONMENT "VELMARIN_GUARDED_HEAP=1")
