# The geometry tool in the window.
target_sources(app_qt_tests PRIVATE geometry_tool_test.cpp)
