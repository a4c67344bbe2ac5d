target_sources(app_qt_tests PRIVATE save_file_service_test.cpp data_folder_lock_test.cpp)
# The bundled fonts and icon, to check the faces load.
target_link_libraries(app_qt_tests PRIVATE mathloom_assets)
