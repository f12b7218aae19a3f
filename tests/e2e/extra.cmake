add_host_exe_test(e2e ${CMAKE_CURRENT_LIST_DIR}/blackbox_test.py)
