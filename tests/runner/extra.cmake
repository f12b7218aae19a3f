# The expansion tests split command lines as Windows does (CommandLineToArgvW).
target_link_libraries(test_runner PRIVATE shell32)
