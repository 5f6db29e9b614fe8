# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The paths of the build: a source or build folder whose path CMake cannot hold stops the
# configure (a ";" is its list separator, and a '"' breaks the files that its own configure
# writes and reads back), and the build's command lines name its own files by safe paths.
foreach(veltrane_path IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
    foreach(veltrane_char ";" "\"")
        string(FIND "${veltrane_path}" "${veltrane_char}" veltrane_at)
        if(veltrane_at GREATER -1)
            message(FATAL_ERROR "The folder ${veltrane_path} has a '${veltrane_char}' in its path, "
                "which CMake cannot take in a path: build in a folder without one.")
        endif()
    endforeach()
endforeach()

# Sets VAR to the path by which a command line of the build names NAME, a file of the build
# folder: Ninja runs every command there, and CMake escapes a '$' of a link option twice for it
# and passes a rule's own text to the shell as it is, so there it goes by its name alone.
function(veltrane_build_file var name)
    if(CMAKE_GENERATOR MATCHES "Ninja")
        set(${var} ${name} PARENT_SCOPE)
    else()
        set(${var} ${CMAKE_BINARY_DIR}/${name} PARENT_SCOPE)
    endif()
endfunction()
