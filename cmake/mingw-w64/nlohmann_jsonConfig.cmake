# nlohmann-json for the cross-build: the library is headers only, so the
# build machine's copy serves, but through a folder of its own: handing the
# cross-compiler all of /usr/include would put glibc's headers before its own.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_nlohmann_root "${CMAKE_BINARY_DIR}/_nlohmann/include")
  if(NOT EXISTS "${_nlohmann_root}/nlohmann")
    file(MAKE_DIRECTORY "${_nlohmann_root}")
    file(CREATE_LINK /usr/include/nlohmann "${_nlohmann_root}/nlohmann" SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_nlohmann_root}")
endif()
