target_sources(app_tests PRIVATE notice_timer_test.cpp)
