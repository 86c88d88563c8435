# Cross build of the Windows programs with Debian's mingw-w64, the variant on the system's own
# threads: the posix one links a thread library that imports functions Windows 98 and XP lack.
# QUORVANE_MINGW_ARCH picks x86_64 (the default) or i686.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT QUORVANE_MINGW_ARCH)
  set(QUORVANE_MINGW_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${QUORVANE_MINGW_ARCH})
set(quorvane_triple ${QUORVANE_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${quorvane_triple}-gcc-win32)
set(CMAKE_CXX_COMPILER ${quorvane_triple}-g++-win32)
set(CMAKE_RC_COMPILER ${quorvane_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${quorvane_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without the runtime linked in, the programs die under Wine for want of its DLLs. The 32-bit
# programs say they run on Windows 4.0 (95, 98, NT 4) and later, the 64-bit ones on Windows 7.
if(QUORVANE_MINGW_ARCH STREQUAL "x86_64")
  set(CMAKE_SYSTEM_VERSION 6.1)
  set(quorvane_major 6)
  set(quorvane_minor 1)
else()
  set(CMAKE_SYSTEM_VERSION 4.10)
  set(quorvane_major 4)
  set(quorvane_minor 0)
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--major-subsystem-version,${quorvane_major},--minor-subsystem-version,${quorvane_minor},--major-os-version,${quorvane_major},--minor-os-version,${quorvane_minor}")

# Tests run under Wine (in the prefix that scripts/wine-prefix makes): the 64-bit build under
# wine64, the 32-bit one under the 32-bit wine, in the same prefix.
if(QUORVANE_MINGW_ARCH STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
endif()
