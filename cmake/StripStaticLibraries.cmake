# Run by CPack between the install and the packing: the static libraries of the
# packages lose their debugging information (their symbols stay, for linking).
file(GLOB_RECURSE archives "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.a")
foreach(archive ${archives})
  execute_process(COMMAND ${CPACK_STRIP_COMMAND} --strip-debug ${archive} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_STRIP_COMMAND} --strip-debug ${archive} failed")
  endif()
endforeach()
