# `make package`: a Debian package of everything installed (the library, its
# headers, the CMake and pkg-config files, exchange and rectangle, and the Python
# module where it is built).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jwwexchange)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Drawing exchange developers <exchange@localhost>")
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
