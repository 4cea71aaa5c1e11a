# Windows (64-bit) programs built on Debian with mingw-w64, run here under Wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DEZOV_SO_MOTOR=ON
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(EZOV_MINGW x86_64-w64-mingw32)

# The posix flavour: std::thread and std::mutex on winpthreads.
set(CMAKE_C_COMPILER ${EZOV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EZOV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${EZOV_MINGW}-windres)

# Libraries built for Windows elsewhere (Qt and libzip in scripts/windows.sh's cache) are named
# with CMAKE_PREFIX_PATH and searched as roots of their own.
set(CMAKE_FIND_ROOT_PATH /usr/${EZOV_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime linked in: an .exe runs without libstdc++ or winpthread DLLs beside it.
# Not with Qt, whose DLLs share one runtime with the program (shipped beside them).
if(NOT DEFINED EZOV_MINGW_RUNTIME_ESTATICO OR EZOV_MINGW_RUNTIME_ESTATICO)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# ctest runs the tests under Wine, in the prefix WINEPREFIX names (scripts/windows.sh sets one).
find_program(EZOV_WINE wine)
if(EZOV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${EZOV_WINE})
endif()

# -O2: at -O3, this GCC 12 warns falsely (-Wrestrict) about a string built with operator+.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
