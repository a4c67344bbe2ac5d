# Runs mathloom-cli once and compares its exit status and standard output
# with the expected ones. -DCLI=<binary> -DARGS=<arguments joined by @@> [-DINPUT=<file>]
# [-DEXPECTED=<file>] [-DSTATUS=<code>]
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()
string(REPLACE "@@" ";" ARGS "${ARGS}")
set(input_args "")
if(DEFINED INPUT)
  set(input_args INPUT_FILE "${INPUT}")
endif()
execute_process(COMMAND "${CLI}" ${ARGS} ${input_args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECTED)
  file(READ "${EXPECTED}" want)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "output differs from ${EXPECTED}\n--- got:\n${out}\n--- expected:\n${want}")
  endif()
endif()
