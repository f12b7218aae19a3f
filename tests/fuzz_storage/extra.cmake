# host.exe with quillet.dll, started as a child process like the host's own tests do.
target_sources(test_fuzz_storage PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../hostrt/host_process.cpp)
target_include_directories(test_fuzz_storage PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../hostrt)
add_dependencies(test_fuzz_storage host quillet)
