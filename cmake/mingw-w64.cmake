# Cross build of the Windows programs with Debian's mingw-w64 (the posix thread variant, which
# gives std::mutex to GoogleTest). QUORVANE_MINGW_ARCH picks x86_64 (the default) or i686.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 5.1)
if(NOT QUORVANE_MINGW_ARCH)
  set(QUORVANE_MINGW_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${QUORVANE_MINGW_ARCH})
set(quorvane_triple ${QUORVANE_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${quorvane_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quorvane_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${quorvane_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${quorvane_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without the runtime linked in, the programs die under Wine for want of its DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under Wine (in the prefix that scripts/wine-prefix makes): the 64-bit build under
# wine64, the 32-bit one under the 32-bit wine, in the same prefix.
if(QUORVANE_MINGW_ARCH STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
endif()
