# mathloom_add_test(<name> SOURCES <files...> LIBS <targets...> [PROPERTIES <name value>...])
# One GoogleTest program per module; every TEST becomes its own CTest case.
include(GoogleTest)
find_package(GTest REQUIRED)

function(mathloom_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main project_options)
  target_compile_definitions(${name} PRIVATE MATHLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
