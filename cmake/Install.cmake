# Installing the SDK: the library with its public headers under
# include/jwwexchange/ (so that a tool writes #include "exchange/JwwGaibu.h"),
# the CMake package JwwExchange and the pkg-config file jwwgaibu.pc. The
# programs add their own install rules beside their targets. Every path comes
# from GNUInstallDirs, so a packager may move any of them. All of it is the
# component `dev`, the package of a tool author (cmake/Package.cmake); a shared
# library itself is the component `lib`, which the programs' users need too.
include(CMakePackageConfigHelpers)

set(JWW_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/jwwexchange)
set(JWW_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/JwwExchange)

install(TARGETS jwwgaibu EXPORT JwwExchangeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lib
  FILE_SET HEADERS DESTINATION ${JWW_INSTALL_INCLUDEDIR} COMPONENT dev
  FILE_SET generated_headers DESTINATION ${JWW_INSTALL_INCLUDEDIR} COMPONENT dev)
install(EXPORT JwwExchangeTargets
  NAMESPACE JwwExchange::
  FILE JwwExchangeTargets.cmake
  DESTINATION ${JWW_INSTALL_CMAKEDIR}
  COMPONENT dev)

configure_package_config_file(cmake/JwwExchangeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/JwwExchangeConfig.cmake
  INSTALL_DESTINATION ${JWW_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/JwwExchangeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/JwwExchangeConfig.cmake
  ${PROJECT_BINARY_DIR}/JwwExchangeConfigVersion.cmake
  DESTINATION ${JWW_INSTALL_CMAKEDIR}
  COMPONENT dev)

# Where the Python package jwwgaibu goes, relative to the prefix: the prefix's
# site directory as the interpreter lays it out, Debian's own scheme where it
# has one (lib/python3/dist-packages), else the standard one
# (lib/python3.X/site-packages). The module is installed there, and the
# launchers `exchange new --python` writes find it there from the prefix.
if(NOT WIN32 AND NOT DEFINED CACHE{JWW_PYTHON_INSTALL_DIR})
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c
      "import sysconfig as s; n = 'deb_system' if 'deb_system' in s.get_scheme_names() else 'posix_prefix'; print(s.get_path('platlib', n, vars={'platbase': '', 'base': ''}).lstrip('/'))"
      OUTPUT_VARIABLE site OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(JWW_PYTHON_INSTALL_DIR ${site} CACHE STRING
      "Where the Python package jwwgaibu is installed, relative to the install prefix")
  endif()
endif()

# pkg-config finds the prefix from the file's own place, so the installed tree
# may be moved (cmake --install --prefix, a package's root).
file(RELATIVE_PATH JWW_PC_PREFIX_FROM_PCDIR
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH JWW_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH JWW_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX}
  ${CMAKE_INSTALL_FULL_INCLUDEDIR}/jwwexchange)
string(REGEX REPLACE "/$" "" JWW_PC_PREFIX_FROM_PCDIR "${JWW_PC_PREFIX_FROM_PCDIR}")
set(JWW_PC_LIBS "-ljwwgaibu")
if(NOT BUILD_SHARED_LIBS)
  # A static library brings its own needs to every link.
  foreach(lib ${JWW_SYSTEM_LIBRARIES})
    string(APPEND JWW_PC_LIBS " -l${lib}")
  endforeach()
endif()
configure_file(cmake/jwwgaibu.pc.in ${PROJECT_BINARY_DIR}/jwwgaibu.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/jwwgaibu.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)
