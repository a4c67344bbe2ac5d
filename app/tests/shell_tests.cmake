target_sources(app_tests PRIVATE notice_timer_test.cpp window_rules_test.cpp)
