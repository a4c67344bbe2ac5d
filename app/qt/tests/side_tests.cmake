target_sources(app_qt_tests PRIVATE side_panel_test.cpp)
