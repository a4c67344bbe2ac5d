target_sources(app_qt_tests PRIVATE graph_panel_test.cpp)
