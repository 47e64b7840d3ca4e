# Cross-building the Windows program on Linux with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix); the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GAKUFU_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${GAKUFU_MINGW_PREFIX}-gcc-posix ${GAKUFU_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${GAKUFU_MINGW_PREFIX}-g++-posix ${GAKUFU_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${GAKUFU_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GAKUFU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -O2, not -O3: at -O3 the cross GCC 12 warns falsely (-Wrestrict) inside
# std::basic_string, which warnings-as-errors turn into a failed build.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for Release builds")

# One self-contained .exe: the C++ runtime and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(GAKUFU_WINE NAMES wine wine64)
if(GAKUFU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GAKUFU_WINE})
endif()
