# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model) and
# runs the target's programs under Wine. Use with:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORTWICK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORTWICK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORTWICK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SORTWICK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SORTWICK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in, so an .exe runs without the toolchain's DLLs
# beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package puts its loader outside PATH; the `wine` package adds a wrapper.
find_program(SORTWICK_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine)
if(SORTWICK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SORTWICK_WINE})
endif()
