add_host_exe_test(e2e ${CMAKE_CURRENT_LIST_DIR}/blackbox_test.py)
add_host_exe_test(module_imports ${CMAKE_CURRENT_LIST_DIR}/module_imports_test.py)
add_host_exe_test(library_header ${CMAKE_CURRENT_LIST_DIR}/library_header_test.py)
