target_sources(app_qt_tests PRIVATE line_row_test.cpp side_panel_test.cpp)
target_sources(app_qt_tests PRIVATE slider_row_test.cpp)
target_sources(app_qt_tests PRIVATE style_menu_test.cpp)
target_sources(app_qt_tests PRIVATE steps_section_test.cpp)
