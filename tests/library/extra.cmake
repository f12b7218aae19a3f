# The host layer's display path lookup (in the static sdk) calls shared.dll, and the linker
# reads libraries in order: name the import library once more after sdk.
target_link_libraries(test_library PRIVATE sdk $<TARGET_LINKER_FILE:shared>)
