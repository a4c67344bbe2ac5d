target_sources(app_tests PRIVATE catalogue_test.cpp)
