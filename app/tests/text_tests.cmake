target_sources(app_tests PRIVATE catalogue_test.cpp learning_texts_test.cpp)
# The learning texts are checked against the keys the steps display asks for.
target_link_libraries(app_tests PRIVATE cas_steps)

# No visible text in the window's Qt code may bypass the catalogue; the
# checker is a python3 script with its own fixture test.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME Texts.NoVisibleTextBypassesTheCatalogue
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_catalogue_use.py ${PROJECT_SOURCE_DIR})
  add_test(NAME Texts.CheckerReportsLiteralTexts
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/test_check_catalogue_use.py)
endif()
