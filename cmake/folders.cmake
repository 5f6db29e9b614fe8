# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# Stops the configure of a source or build folder whose path CMake cannot hold: a ";" is its
# list separator, and a '"' breaks the files that its own configure writes and reads back.
foreach(veltrane_path IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
    foreach(veltrane_char ";" "\"")
        string(FIND "${veltrane_path}" "${veltrane_char}" veltrane_at)
        if(veltrane_at GREATER -1)
            message(FATAL_ERROR "The folder ${veltrane_path} has a '${veltrane_char}' in its path, "
                "which CMake cannot take in a path: build in a folder without one.")
        endif()
    endforeach()
endforeach()
