add_host_exe_test(e2e ${CMAKE_CURRENT_LIST_DIR}/blackbox_test.py)
add_host_exe_test(module_imports ${CMAKE_CURRENT_LIST_DIR}/module_imports_test.py)
add_host_exe_test(plain_messages ${CMAKE_CURRENT_LIST_DIR}/plain_messages_test.py)
add_library(crashing_component SHARED ${CMAKE_CURRENT_LIST_DIR}/crashing_component.cpp)
set_target_properties(crashing_component PROPERTIES PREFIX "")
# Its write through a null pointer is the fault under test, not one for the checked build to stop.
target_compile_options(crashing_component PRIVATE $<$<BOOL:${VELMARIN_CHECKED}>:-fno-sanitize=null>)
add_host_exe_test(interrupts ${CMAKE_CURRENT_LIST_DIR}/interrupt_test.py)
add_host_exe_test(library_header ${CMAKE_CURRENT_LIST_DIR}/library_header_test.py)
