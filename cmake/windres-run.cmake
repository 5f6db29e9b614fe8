# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# Runs windres in the folder of its resource script, on the script's bare name, so that no path
# reaches the preprocessor command that windres hands to the shell but the include folders.
# windres puts a backslash before each space and parenthesis of a --preprocessor-arg, and runs
# the command through the host's shell: sh on POSIX, cmd.exe on Windows (where popen is _popen).
# - POSIX: each folder goes as a preprocessor argument, a backslash before each character that sh
#   may take as special, but for those three.
# - Windows: a backslash escapes nothing in cmd.exe, nor in a program's own reading of its
#   command line, and no quoting there undoes the one that windres adds. So the folders go in
#   CPATH, which GCC searches as folders given with -I, after those of its command line; ";"
#   parts them, which no folder of the build may hold.
# Usage: cmake -P windres-run.cmake WINDRES ARGUMENT... SCRIPT OBJECT
# VELTRANE_WINDRES_HOST=posix or windows in the environment takes that host's form on any
# host, and VELTRANE_WINDRES_PRINT=1 prints the command, a line each, and CPATH in place of
# running it.
if(DEFINED ENV{VELTRANE_WINDRES_HOST})
    set(veltrane_host $ENV{VELTRANE_WINDRES_HOST})
elseif(CMAKE_HOST_WIN32)
    set(veltrane_host windows)
else()
    set(veltrane_host posix)
endif()
if(NOT veltrane_host MATCHES "^(posix|windows)$")
    message(FATAL_ERROR "VELTRANE_WINDRES_HOST is posix or windows, not ${veltrane_host}")
endif()
math(EXPR veltrane_last "${CMAKE_ARGC} - 1")
math(EXPR veltrane_script_at "${CMAKE_ARGC} - 2")
set(veltrane_command)
set(veltrane_folders)
foreach(i RANGE 3 ${veltrane_last})
    if(i EQUAL veltrane_script_at)
        cmake_path(GET CMAKE_ARGV${i} PARENT_PATH veltrane_folder)
        cmake_path(GET CMAKE_ARGV${i} FILENAME veltrane_name)
        list(APPEND veltrane_command ${veltrane_name})
    elseif(i EQUAL veltrane_last)
        # The object's path is relative to the build folder, where the build runs this.
        cmake_path(ABSOLUTE_PATH CMAKE_ARGV${i} BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} OUTPUT_VARIABLE veltrane_object)
        list(APPEND veltrane_command ${veltrane_object})
    elseif(CMAKE_ARGV${i} MATCHES "^-I(.*)")
        if(veltrane_host STREQUAL "windows")
            list(APPEND veltrane_folders "${CMAKE_MATCH_1}")
        else()
            string(REGEX REPLACE "([^-A-Za-z0-9/._+,:=@%^ ()])" "\\\\\\1" veltrane_escaped "${CMAKE_MATCH_1}")
            list(APPEND veltrane_command "--preprocessor-arg=-I${veltrane_escaped}")
        endif()
    else()
        list(APPEND veltrane_command ${CMAKE_ARGV${i}})
    endif()
endforeach()
if(veltrane_folders)
    if(NOT "$ENV{CPATH}" STREQUAL "")
        list(APPEND veltrane_folders "$ENV{CPATH}")
    endif()
    set(ENV{CPATH} "${veltrane_folders}")
endif()
if("$ENV{VELTRANE_WINDRES_PRINT}" STREQUAL "1")
    list(JOIN veltrane_command "\n" veltrane_lines)
    message(NOTICE "${veltrane_lines}\nCPATH=$ENV{CPATH}")
    return()
endif()
execute_process(COMMAND ${veltrane_command} WORKING_DIRECTORY ${veltrane_folder} RESULT_VARIABLE veltrane_result)
if(NOT veltrane_result EQUAL 0)
    message(FATAL_ERROR "windres failed: ${veltrane_result}")
endif()
