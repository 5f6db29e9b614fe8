# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The resource compiler, windres, in a form that takes any folder.
enable_language(RC)
# windres hands its preprocessor one command line through the shell, with the -I folders and
# the script's path unescaped. So the preprocessor finds the include folders in
# C_INCLUDE_PATH, one argument that CMake quotes, and windres-run.cmake names the script by
# its bare name in its own folder, where windres also finds the files that it names (icons).
set(CMAKE_INCLUDE_FLAG_RC "C_INCLUDE_PATH=")
if(CMAKE_HOST_WIN32)
    set(CMAKE_INCLUDE_FLAG_SEP_RC "\;")
else()
    set(CMAKE_INCLUDE_FLAG_SEP_RC ":")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/windres-run.cmake ${CMAKE_BINARY_DIR}/windres-run.cmake COPYONLY)
veltrane_build_file(veltrane_windres_run windres-run.cmake)
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_COMMAND> -E env <INCLUDES> <CMAKE_COMMAND> -P ${veltrane_windres_run} <CMAKE_RC_COMPILER> -O coff <DEFINES> <FLAGS> <SOURCE> <OBJECT>")
