# The allocation watch sees whether the list asks for storage anew after a failed read.
include(${CMAKE_SOURCE_DIR}/tests/support/allocator/replaced_allocator.cmake)
use_replaced_allocator(test_storage)
