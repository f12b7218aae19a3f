# Gives a test program the replaced global operator new and delete: the allocation watch, the
# refusal of the nth request, and the guarded heap (VELMARIN_GUARDED_HEAP=1).
function(use_replaced_allocator target)
    set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    target_sources(${target} PRIVATE ${dir}/replaced_allocator.cpp ${dir}/allocation_watch.cpp
        ${dir}/allocation_failure.cpp ${dir}/failed_request_site.cpp ${dir}/guarded_heap.cpp)
    target_include_directories(${target} PRIVATE ${dir})
endfunction()
