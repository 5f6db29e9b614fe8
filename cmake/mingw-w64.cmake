# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# Cross toolchain for MinGW-w64; the including file sets MINGW_TRIPLET, and MINGW_COMPILER_SUFFIX
# where its compilers are not named -posix.
set(CMAKE_SYSTEM_NAME Windows)
# The flags of the environment are the host's, another platform's (dpkg-buildflags exports
# -Wl,-z,relro, which MinGW's ld does not know): CMake would seed the cache with them.
foreach(veltrane_flags CFLAGS CXXFLAGS LDFLAGS)
    unset(ENV{${veltrane_flags}})
endforeach()
# The programs of the Debian packages that scripts/release/toolchain lists, by their full paths, so
# that another program of the same name earlier on PATH never stands in for one of them.
# windres preprocesses with the same compiler, not with whichever the system's gcc names.
if(NOT DEFINED MINGW_COMPILER_SUFFIX)
    set(MINGW_COMPILER_SUFFIX -posix)
endif()
set(CMAKE_C_COMPILER /usr/bin/${MINGW_TRIPLET}-gcc${MINGW_COMPILER_SUFFIX})
set(CMAKE_CXX_COMPILER /usr/bin/${MINGW_TRIPLET}-g++${MINGW_COMPILER_SUFFIX})
set(CMAKE_RC_COMPILER /usr/bin/${MINGW_TRIPLET}-windres)
set(CMAKE_RC_FLAGS_INIT "--preprocessor=${CMAKE_C_COMPILER} --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED")
set(CMAKE_AR /usr/bin/${MINGW_TRIPLET}-ar)
set(CMAKE_RANLIB /usr/bin/${MINGW_TRIPLET}-ranlib)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
