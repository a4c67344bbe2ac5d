target_sources(app_tests PRIVATE workspace_test.cpp)
target_link_libraries(app_tests PRIVATE app_workspace)
