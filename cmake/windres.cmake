# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The resource compiler, windres, in a form that takes any folder.
enable_language(RC)
# windres hands its preprocessor one command line with the -I folders unescaped: through the
# shell by default, or split at its spaces with --use-temp-file, which keeps only a quoted
# file name whole. So the preprocessor finds the include folders in C_INCLUDE_PATH, one
# argument that CMake quotes, and windres runs it without a shell. windres itself looks up
# the files that a script names (its icons) in the script's own folder.
set(CMAKE_INCLUDE_FLAG_RC "C_INCLUDE_PATH=")
if(CMAKE_HOST_WIN32)
    set(CMAKE_INCLUDE_FLAG_SEP_RC "\;")
else()
    set(CMAKE_INCLUDE_FLAG_SEP_RC ":")
endif()
set(CMAKE_RC_COMPILE_OBJECT
    "<CMAKE_COMMAND> -E env <INCLUDES> <CMAKE_RC_COMPILER> -O coff --use-temp-file <DEFINES> <FLAGS> <SOURCE> <OBJECT>")
