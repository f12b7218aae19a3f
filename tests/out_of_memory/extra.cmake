include(${CMAKE_SOURCE_DIR}/tests/support/allocator/replaced_allocator.cmake)
use_replaced_allocator(test_out_of_memory)
