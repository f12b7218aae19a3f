# A component of the host's own tests, and host.exe, which these tests start.
add_library(hostrt_component SHARED ${CMAKE_CURRENT_LIST_DIR}/component/hostrt_component.cpp)
set_target_properties(hostrt_component PROPERTIES PREFIX "")
target_link_libraries(hostrt_component PRIVATE sdk_component sdk)
add_dependencies(test_hostrt hostrt_component host)
