# Reads a compiled resource object back with windres and checks its version
# and icon. Run with -DRC=<windres> -DRES=<object> -DVERSION=<x.y.z>.
execute_process(COMMAND "${RC}" -J coff -O rc -i "${RES}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres could not read ${RES}")
endif()
string(REPLACE "." ", " numbers "${VERSION}")
foreach(expected "ProductVersion\", \"${VERSION}" "FILEVERSION ${numbers}, 0" "ProductName\", \"Mathloom" "RT_GROUP_ICON")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the resource lacks ${expected}:\n${text}")
  endif()
endforeach()
