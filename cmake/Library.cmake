# The library jwwgaibu: the support routines, the platform layer and the exchange
# library. Its objects are compiled once; they make the library that is
# installed (static, or shared with BUILD_SHARED_LIBS) and, for a shared build,
# also a static copy for our own programs and tests, which reach inside.

# The headers a tool includes: include/, laid out as installed. Everything under
# src/ is internal and stays out of the install.
# include/form/ is the form kit's, which installs it with its own library.
file(GLOB_RECURSE JWW_PUBLIC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h)
list(FILTER JWW_PUBLIC_HEADERS EXCLUDE REGEX "/include/form/")
set(JWW_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(JWW_GENERATED_HEADERS exchange/JwwVersion.h support/JwwExport.h)
configure_file(cmake/JwwVersion.h.in ${JWW_GENERATED_DIR}/exchange/JwwVersion.h @ONLY)
if(BUILD_SHARED_LIBS)
  set(JWW_SHARED 1)
else()
  set(JWW_SHARED 0)
endif()
configure_file(cmake/JwwExport.h.in ${JWW_GENERATED_DIR}/support/JwwExport.h @ONLY)

file(GLOB JWW_LIBRARY_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/support/*.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/src/exchange/*.cpp)
if(WIN32)
  file(GLOB JWW_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/win32/*.cpp)
else()
  file(GLOB JWW_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/posix/*.cpp)
endif()
# The system libraries the library itself needs: on POSIX the dynamic loader,
# through which the desktop's X11 library is found at run time, if at all.
set(JWW_SYSTEM_LIBRARIES ${CMAKE_DL_LIBS})

add_library(jwwgaibu_objects OBJECT ${JWW_LIBRARY_SOURCES} ${JWW_PLATFORM_SOURCES})
target_include_directories(jwwgaibu_objects
  PUBLIC ${PROJECT_SOURCE_DIR}/include ${JWW_GENERATED_DIR} PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_features(jwwgaibu_objects PUBLIC cxx_std_20)
target_compile_definitions(jwwgaibu_objects PRIVATE JWW_BUILDING_LIBRARY)
# Only what the public headers mark with JWW_API leaves a shared library.
set_target_properties(jwwgaibu_objects PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
if(BUILD_SHARED_LIBS)
  set_target_properties(jwwgaibu_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

add_library(jwwgaibu $<TARGET_OBJECTS:jwwgaibu_objects>)
add_library(JwwExchange::JwwGaibu ALIAS jwwgaibu)
# Two sets, since the build directory may lie inside the source tree.
list(TRANSFORM JWW_GENERATED_HEADERS PREPEND ${JWW_GENERATED_DIR}/)
target_sources(jwwgaibu PUBLIC
  FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/include FILES ${JWW_PUBLIC_HEADERS}
  FILE_SET generated_headers TYPE HEADERS BASE_DIRS ${JWW_GENERATED_DIR}
  FILES ${JWW_GENERATED_HEADERS})
target_compile_features(jwwgaibu PUBLIC cxx_std_20)
target_link_libraries(jwwgaibu PRIVATE ${JWW_SYSTEM_LIBRARIES})
set_target_properties(jwwgaibu PROPERTIES
  EXPORT_NAME JwwGaibu
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})

# Our own programs, tests, benchmarks and fuzz targets link jwwgaibu_internal:
# they use the internal headers too, which a shared library does not export.
add_library(jwwgaibu_internal INTERFACE)
if(BUILD_SHARED_LIBS)
  add_library(jwwgaibu_static STATIC $<TARGET_OBJECTS:jwwgaibu_objects>)
  target_link_libraries(jwwgaibu_static PUBLIC ${JWW_SYSTEM_LIBRARIES})
  target_include_directories(jwwgaibu_static
    PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR} ${JWW_GENERATED_DIR})
  target_compile_features(jwwgaibu_static PUBLIC cxx_std_20)
  target_link_libraries(jwwgaibu_internal INTERFACE jwwgaibu_static)
else()
  target_link_libraries(jwwgaibu_internal INTERFACE jwwgaibu)
  target_include_directories(jwwgaibu_internal INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
endif()
