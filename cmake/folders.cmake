# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The paths of the build: a source or build folder whose path CMake cannot hold stops the
# configure, and the build's command lines name its own files by safe paths. Run as a script
# (cmake -P, as scripts/check-folder runs it) it checks the folder VELTRANE_FOLDER of the
# environment alone.
#
# CMake cannot take in a path a ";", its list separator; a '"', which breaks the files that
# its own configure writes and reads back; a newline or a carriage return, which break them
# too; nor a '[' or ']' that the other does not pair: in a list, CMake reads no separator
# while more '[' than ']' have come, or more ']' than '['. Ninja, which the presets use, reads
# a '|' in a path as the end of the path, and CMake does not escape it.
function(veltrane_check_folder path)
    foreach(char ";" "\"" "\n" "\r")
        string(FIND "${path}" "${char}" at)
        if(at GREATER -1)
            set(named "a '${char}'")
            if(char STREQUAL "\n")
                set(named "a newline")
            elseif(char STREQUAL "\r")
                set(named "a carriage return")
            endif()
            message(FATAL_ERROR "The folder ${path} has ${named} in its path, which CMake cannot take in a "
                "path: build in a folder without one.")
        endif()
    endforeach()
    # The script's caller builds with the presets.
    if(NOT CMAKE_GENERATOR OR CMAKE_GENERATOR MATCHES "Ninja")
        string(FIND "${path}" "|" at)
        if(at GREATER -1)
            message(FATAL_ERROR "The folder ${path} has a '|' in its path, which Ninja cannot take in a path: "
                "build in a folder without one.")
        endif()
    endif()
    string(REGEX REPLACE "[^[]" "" opening "${path}")
    string(REGEX REPLACE "[^]]" "" closing "${path}")
    string(LENGTH "${opening}" opening)
    string(LENGTH "${closing}" closing)
    if(NOT opening EQUAL closing)
        message(FATAL_ERROR "The folder ${path} has ${opening} '[' and ${closing} ']' in its path, which CMake "
            "cannot take in a path unless they pair: build in a folder without them, or with as many of each.")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    veltrane_check_folder("$ENV{VELTRANE_FOLDER}")
    return()
endif()
veltrane_check_folder("${CMAKE_SOURCE_DIR}")
veltrane_check_folder("${CMAKE_BINARY_DIR}")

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
