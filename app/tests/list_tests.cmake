target_sources(app_tests PRIVATE expression_list_test.cpp line_look_test.cpp)
