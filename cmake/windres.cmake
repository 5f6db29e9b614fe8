# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The resource compiler, windres, in a form that takes any folder: cmake/windres-run.cmake says how.
enable_language(RC)
set(CMAKE_INCLUDE_FLAG_RC "-I")
configure_file(${CMAKE_CURRENT_LIST_DIR}/windres-run.cmake ${CMAKE_BINARY_DIR}/windres-run.cmake COPYONLY)
veltrane_build_file(veltrane_windres_run windres-run.cmake)
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_COMMAND> -P ${veltrane_windres_run} <CMAKE_RC_COMPILER> -O coff <DEFINES> <INCLUDES> <FLAGS> <SOURCE> <OBJECT>")
