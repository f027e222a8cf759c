# The package of everything installed (the library, its headers, the CMake and
# pkg-config files, exchange and rectangle, and the Python module where it is
# built): on Linux `make package`'s Debian package, on Windows `make windows`'
# zip, which also holds the README and the format document.
set(CPACK_PACKAGE_NAME ${JWW_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Drawing exchange developers <exchange@localhost>")
if(WIN32)
  install(FILES README.md DESTINATION .)
  install(FILES docs/format.md DESTINATION docs)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${JWW_WINDOWS_ZIP_NAME})
  include(CPack)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The programs' library needs (Qt for rectangle, the C++ runtime) come from
# dpkg-shlibdeps where it is installed.
find_program(JWW_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(JWW_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()
include(CPack)
