# Runs a command with its output kept in a log file, shown only when the command
# fails, so that a nested build's own lines stay out of the outer build's.
#   cmake -DLOG=<file> -P RunLogged.cmake -- <command> [<argument>...]
# (after `--` cmake takes no argument for itself).
set(command)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output
  RESULT_VARIABLE status)
file(WRITE ${LOG} "${output}")
if(NOT status EQUAL 0)
  message("${output}")
  list(JOIN command " " shown)
  message(FATAL_ERROR "${shown} failed (${status}); its output is in ${LOG}")
endif()
