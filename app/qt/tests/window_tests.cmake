target_sources(app_qt_tests PRIVATE main_window_test.cpp)
