# Every header compiles on its own: for each header one source that includes
# nothing else, built into an object library, so that a header leaning on what
# its includer happened to include before it fails the build.
#   jww_headers_alone(TARGET <name> HEADERS <path from the source root>...
#                     LIBRARIES <what they need>...)
function(jww_headers_alone)
  cmake_parse_arguments(ARG "" "TARGET" "HEADERS;LIBRARIES" ${ARGN})
  set(sources)
  foreach(header ${ARG_HEADERS})
    string(MAKE_C_IDENTIFIER ${header} stem)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/headers_alone/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${ARG_TARGET} OBJECT ${sources})
  target_link_libraries(${ARG_TARGET} PRIVATE ${ARG_LIBRARIES})
endfunction()
