# Compiles one case of RefusedWork.cpp (syntax only): the control must
# compile; every other case must fail, and fail on the owned-work check
# rather than on anything else, so that a broken harness cannot pass.
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" definitions "${DEFINITIONS}")
set(flags -std=c++20 -fsyntax-only -fPIC -DORLICAT_CASE_${CASE})
foreach(dir IN LISTS includes)
  list(APPEND flags -I${dir})
endforeach()
foreach(definition IN LISTS definitions)
  list(APPEND flags -D${definition})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE}
  RESULT_VARIABLE result ERROR_VARIABLE diagnostics OUTPUT_QUIET)
if(CASE STREQUAL "control")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the control case does not compile:\n${diagnostics}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE} compiled: the owned-work check let it through")
elseif(NOT diagnostics MATCHES "satisfaction of [^\n]*Owned<Work")
  message(FATAL_ERROR "case ${CASE} failed, but not on the owned-work check:\n${diagnostics}")
endif()
