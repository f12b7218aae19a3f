add_host_exe_test(e2e ${CMAKE_CURRENT_LIST_DIR}/blackbox_test.py)
add_host_exe_test(module_imports ${CMAKE_CURRENT_LIST_DIR}/module_imports_test.py)
add_host_exe_test(plain_messages ${CMAKE_CURRENT_LIST_DIR}/plain_messages_test.py)
