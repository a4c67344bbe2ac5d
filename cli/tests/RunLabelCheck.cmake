# Exports a figure as SVG and as PNG with mathloom-cli, then compares where
# rsvg-convert draws the SVG's labels with the PNG.
# -DCLI=<binary> -DARGS=<arguments joined by @@> -DPYTHON=<python3> -DCHECK=<script> -DRSVG=<rsvg-convert>
# -DOUT=<path without extension>
string(REPLACE "@@" ";" ARGS "${ARGS}")
foreach(kind svg png)
  file(REMOVE "${OUT}.${kind}")
  execute_process(COMMAND "${CLI}" ${ARGS} --format ${kind} --out "${OUT}.${kind}"
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${kind} export failed with status ${status}: ${err}")
  endif()
endforeach()
execute_process(COMMAND "${PYTHON}" "${CHECK}" "${RSVG}" "${OUT}.svg" "${OUT}.png"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${out}${err}")
endif()
