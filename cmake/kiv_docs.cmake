# Writes what `kiv` makes of its own help texts into a file: the man page (kiv help --man) or the
# bash completion (kiv completion bash). Run by the build: cmake -DKIV=... -DWHAT=man|bash -DOUTPUT=... -P
if(WHAT STREQUAL "man")
  set(args help --man)
else()
  set(args completion bash)
endif()
execute_process(COMMAND ${KIV} ${args} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "kiv ${args} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
