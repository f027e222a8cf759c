# The packages made of the install. On Linux `make package` makes Debian
# packages, one per component of the install (the table below); on Windows
# `make windows` makes the SDK's zip of everything, which also holds what a
# Windows tool author needs beside the library (cmake/SdkFiles.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/SdkFiles.cmake)
set(CPACK_PACKAGE_NAME ${JWW_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${JWW_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  install(FILES ${JWW_WINDOWS_README} RENAME README.md DESTINATION .)
  install(FILES LICENSE DESTINATION .)
  install(FILES ${JWW_SDK_DOC_FILES} ${JWW_WINDOWS_PICTURE} DESTINATION docs)
  install(FILES ${JWW_SDK_EXAMPLE_FILES} ${JWW_WINDOWS_SAMPLE} DESTINATION examples)
  install(FILES ${JWW_WINDOWS_TOOLCHAIN} DESTINATION cmake)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${JWW_WINDOWS_ZIP_NAME})
  include(CPack)
  return()
endif()

# The Debian packages: component, package, section, the package's one-line
# summary. A component added to the install gets its row here (a further
# library of the SDK goes into `dev` with its headers, or, when it needs more
# than the C++ library, into a -dev package of its own as the form kit does);
# rows of components this build leaves out make no package.
set(JWW_DEB_PACKAGES
  "dev|libjwwgaibu-dev|libdevel|exchange library for external tools: library, headers, CMake and pkg-config files"
  "lib|libjwwgaibu${PROJECT_VERSION_MAJOR}|libs|exchange library for external tools: shared library"
  "form|libjwwgaibu-form-dev|libdevel|exchange library for external tools: the form kit (Qt 6 dialogs)"
  "exchange|${JWW_PACKAGE_NAME}|utils|exchange program: inspect, script, audit and preview exchange files"
  "rectangle|${JWW_PACKAGE_NAME}-rectangle|graphics|rectangle tool: draws a rectangle of two typed sizes"
  "python|python3-jwwgaibu|python|exchange library for external tools: Python 3 module"
  "python_form|python3-jwwgaibu-form|python|exchange library for external tools: the form kit for Python 3")
set(JWW_DEB_DESCRIPTION
  " A host CAD program hands its external tools the drawing's header, current
 attributes and selected entities in an exchange file, and carries out the
 drawing commands the tool writes back into it.")
# What a package needs beyond its binaries' libraries: the form kit links
# against the library and Qt 6 Widgets; the form module for Python goes with
# the module.
set(CPACK_DEBIAN_FORM_PACKAGE_DEPENDS "libjwwgaibu-dev (= ${PROJECT_VERSION}), qt6-base-dev")
set(CPACK_DEBIAN_PYTHON_FORM_PACKAGE_DEPENDS "python3-jwwgaibu (= ${PROJECT_VERSION})")
# The module is built for one Python version; the dependency says which.
if(JWW_PYTHON_VERSION MATCHES "^([0-9]+)\\.([0-9]+)$")
  math(EXPR next_minor "${CMAKE_MATCH_2} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${JWW_PYTHON_VERSION}~), python3 (<< ${CMAKE_MATCH_1}.${next_minor})")
endif()

# The licence as Debian's machine-readable copyright file: the text indented,
# its empty lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " JWW_LICENSE_TEXT " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

get_cmake_property(installed_components COMPONENTS)
set(CPACK_COMPONENTS_ALL)
foreach(row ${JWW_DEB_PACKAGES})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 component)
  list(GET row 1 package)
  list(GET row 2 section)
  list(GET row 3 summary)
  if(NOT component IN_LIST installed_components)
    continue()
  endif()
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  string(TOUPPER ${component} c)
  set(CPACK_DEBIAN_${c}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${c}_PACKAGE_SECTION ${section})
  set(CPACK_DEBIAN_${c}_DESCRIPTION "${summary}\n${JWW_DEB_DESCRIPTION}")
  # Every package carries the licence and the README; the tool author's also the
  # format of the exchange file and the examples.
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${package})
  install(FILES ${PROJECT_BINARY_DIR}/copyright README.md DESTINATION ${doc} COMPONENT ${component})
  if(component STREQUAL "dev")
    install(FILES ${JWW_SDK_DOC_FILES} DESTINATION ${doc} COMPONENT dev)
    install(FILES ${JWW_SDK_EXAMPLE_FILES} DESTINATION ${doc}/examples COMPONENT dev)
    install(PROGRAMS ${JWW_SDK_PYTHON_EXAMPLE_FILES} DESTINATION ${doc}/examples/python
      COMPONENT dev)
  endif()
endforeach()
get_cmake_property(installed_components COMPONENTS)
list(REMOVE_ITEM installed_components ${CPACK_COMPONENTS_ALL})
if(installed_components)
  message(FATAL_ERROR "Install components without a Debian package: ${installed_components} "
    "(cmake/Package.cmake, JWW_DEB_PACKAGES)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${JWW_PACKAGE_MAINTAINER}")
# Each package's dependencies are those of its binaries, found by dpkg-shlibdeps
# (Qt for the rectangle tool only); their debugging information goes into a
# -dbgsym package of each, the binaries themselves are stripped.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# A static library keeps its symbols but not its debugging information, as in
# Debian's own -dev packages.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripStaticLibraries.cmake)
set(CPACK_STRIP_COMMAND ${CMAKE_STRIP})
if(BUILD_SHARED_LIBS)
  # A shared library's users need the package that holds it.
  set(CPACK_DEBIAN_LIB_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_COMPONENT_DEV_DEPENDS lib)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
endif()
include(CPack)
