# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# Windows x64 on the Universal C Runtime, as MSYS2's default environment (UCRT64) builds it:
# Debian's g++-mingw-w64-ucrt64 (Debian 13 and later), which has one thread model, the POSIX
# one, under the triplet's plain names.
set(MINGW_TRIPLET x86_64-w64-mingw32ucrt)
set(MINGW_COMPILER_SUFFIX "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
