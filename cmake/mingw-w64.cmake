# Cross-builds the Windows program with Debian's mingw-w64 (posix threads flavour,
# which the C++20 standard library needs for its threading headers).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JWW_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${JWW_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JWW_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${JWW_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${JWW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the compiler's runtime and the C++ library are linked
# in, so the program needs no DLL beyond those Windows itself ships.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# A cross-built project's tests run its programs through Wine where it is
# installed (ctest prefixes them with the emulator), unless one is named.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(JWW_WINE wine)
  if(JWW_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${JWW_WINE})
  endif()
endif()
