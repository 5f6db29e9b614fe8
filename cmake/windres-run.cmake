# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# Runs windres in the folder of its resource script, on the script's bare name, so that no path
# reaches the preprocessor command that windres hands to the shell but the include folders,
# escaped for that shell.
# Usage: cmake -P windres-run.cmake WINDRES ARGUMENT... SCRIPT OBJECT
math(EXPR veltrane_last "${CMAKE_ARGC} - 1")
math(EXPR veltrane_script_at "${CMAKE_ARGC} - 2")
set(veltrane_command)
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
        # A backslash before each character that the shell may take as special, but for a
        # space and parentheses, before which windres puts one itself.
        string(REGEX REPLACE "([^-A-Za-z0-9/._+,:=@%^ ()])" "\\\\\\1" veltrane_escaped "${CMAKE_MATCH_1}")
        list(APPEND veltrane_command "--preprocessor-arg=-I${veltrane_escaped}")
    else()
        list(APPEND veltrane_command ${CMAKE_ARGV${i}})
    endif()
endforeach()
execute_process(COMMAND ${veltrane_command} WORKING_DIRECTORY ${veltrane_folder} RESULT_VARIABLE veltrane_result)
if(NOT veltrane_result EQUAL 0)
    message(FATAL_ERROR "windres failed: ${veltrane_result}")
endif()
