target_sources(app_qt_tests PRIVATE main_window_test.cpp)
# The kill test starts the real program.
target_compile_definitions(app_qt_tests PRIVATE MATHLOOM_EXECUTABLE="$<TARGET_FILE:mathloom>")
add_dependencies(app_qt_tests mathloom)
target_sources(app_qt_tests PRIVATE calculator_tool_test.cpp)
