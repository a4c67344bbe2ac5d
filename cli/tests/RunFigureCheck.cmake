# Exports a figure with mathloom-cli, then checks its structure.
# -DCLI=<binary> -DARGS=<arguments joined by @@> -DPYTHON=<python3> -DCHECK=<script> -DKIND=svg|pdf -DOUT=<file>
string(REPLACE "@@" ";" ARGS "${ARGS}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${CLI}" ${ARGS} --out "${OUT}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "export failed with status ${status}: ${err}")
endif()
execute_process(COMMAND "${PYTHON}" "${CHECK}" "${KIND}" "${OUT}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OUT}: ${err}")
endif()
