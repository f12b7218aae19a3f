add_host_exe_test(e2e ${CMAKE_CURRENT_LIST_DIR}/blackbox_test.py)
add_host_exe_test(module_imports ${CMAKE_CURRENT_LIST_DIR}/module_imports_test.py)
add_host_exe_test(plain_messages ${CMAKE_CURRENT_LIST_DIR}/plain_messages_test.py)
add_library(crashing_component SHARED ${CMAKE_CURRENT_LIST_DIR}/crashing_component.cpp)
set_target_properties(crashing_component PROPERTIES PREFIX "")
# Its write through a null pointer is the fault under test, not one for the checked build to stop.
target_compile_options(crashing_component PRIVATE $<$<BOOL:${VELMARIN_CHECKED}>:-fno-sanitize=null>)
add_host_exe_test(interrupts ${CMAKE_CURRENT_LIST_DIR}/interrupt_test.py)
add_host_exe_test(library_header ${CMAKE_CURRENT_LIST_DIR}/library_header_test.py)
# Works the page of a running host.exe from another process, for the tests that kill one.
add_executable(page_editor ${CMAKE_CURRENT_LIST_DIR}/page_editor.cpp)
target_link_libraries(page_editor PRIVATE host_services -municode)
add_host_exe_test(prefs_hold_kill ${CMAKE_CURRENT_LIST_DIR}/prefs_hold_kill_test.py)
add_host_exe_test(prefs_interrupt_moments ${CMAKE_CURRENT_LIST_DIR}/prefs_interrupt_moments_test.py)
add_host_exe_test(library_cells ${CMAKE_CURRENT_LIST_DIR}/library_cells_test.py)
add_host_exe_test(interrupt_status ${CMAKE_CURRENT_LIST_DIR}/interrupt_status_test.py)
add_host_exe_test(program_streams ${CMAKE_CURRENT_LIST_DIR}/program_streams_test.py)
add_host_exe_test(command_line_edges ${CMAKE_CURRENT_LIST_DIR}/command_line_edges_test.py)
add_host_exe_test(completion_interrupt ${CMAKE_CURRENT_LIST_DIR}/completion_interrupt_test.py)
add_host_exe_test(help_and_document ${CMAKE_CURRENT_LIST_DIR}/help_and_document_test.py)
add_host_exe_test(library_format ${CMAKE_CURRENT_LIST_DIR}/library_format_test.py)
add_host_exe_test(unwritten_output ${CMAKE_CURRENT_LIST_DIR}/unwritten_output_test.py)
# Another Windows program that holds, locks, deletes or renames a profile's files beside host.exe.
add_executable(other_program ${CMAKE_CURRENT_LIST_DIR}/other_program.cpp)
target_link_libraries(other_program PRIVATE -municode)
# Starts a program with all but a little of its address space taken, for the tests of running
# out of memory; large-address-aware, as host.exe is, to reach the whole of it.
add_executable(address_space_filler ${CMAKE_CURRENT_LIST_DIR}/address_space_filler.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/quoted_argument.cpp)
target_include_directories(address_space_filler PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(address_space_filler PRIVATE -municode -Wl,--large-address-aware)
add_host_exe_test(memory_limits ${CMAKE_CURRENT_LIST_DIR}/memory_limits_test.py)
add_host_exe_test(tag_values ${CMAKE_CURRENT_LIST_DIR}/tag_values_test.py)
