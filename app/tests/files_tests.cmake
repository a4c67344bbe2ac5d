target_sources(app_tests PRIVATE save_name_test.cpp)
