# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# Helpers shared by the project's own targets.

if(WIN32)
    # Windows Vista, the oldest that the program runs on: its headers hide what Vista lacks,
    # and app/imports.tsv lists what the programs import.
    add_compile_definitions(_WIN32_WINNT=0x0600 WINVER=0x0600)
endif()

if(MINGW)
    # MSYS2's and Cygwin's GCC link default-manifest.o, an application manifest, into every
    # program when they find one. Veltrane carries no manifest, so its links find an empty
    # object of that name first. GCC puts the object's path on the linker's command line
    # unquoted: the folder goes by its name in the build folder, where links run.
    file(WRITE ${CMAKE_BINARY_DIR}/no-default-manifest/default-manifest.cpp "")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fno-ident -c default-manifest.cpp -o default-manifest.o
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/no-default-manifest COMMAND_ERROR_IS_FATAL ANY)
    veltrane_build_file(veltrane_no_manifest no-default-manifest)
    # The static runtime, so that every program needs only the system DLLs, cross-built or
    # not (but for the test programs of a shared GoogleTest, below); and no link time in the
    # header, so that one commit always gives the same bytes.
    add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:VELTRANE_SHARED_RUNTIME>>>:-static>
        -Wl,--no-insert-timestamp -B${veltrane_no_manifest}/)
endif()

function(veltrane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
    if(VELTRANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The program's own code keeps to stricter rules than its tests and benchmarks: no silent
# change of a value's sign or width, no C cast, no cast that does nothing.
function(veltrane_product_warnings target)
    veltrane_warnings(${target})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wconversion -Wsign-conversion
        -Wold-style-cast -Wnull-dereference $<$<CXX_COMPILER_ID:GNU>:-Wuseless-cast>>)
endfunction()

if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine/wine-run)
endif()

# GoogleTest, for the suites: the installed package, as Debian and MSYS2 provide it (or as
# GTest_DIR names one); a cross build without a package for its target builds Debian's sources.
if(VELTRANE_TESTS AND NOT VELTRANE_FUZZ)
    if(CMAKE_CROSSCOMPILING)
        find_package(GTest QUIET)
    else()
        find_package(GTest REQUIRED)
    endif()
    if(GTest_FOUND)
        set(VELTRANE_GTEST_LIBS GTest::gtest GTest::gtest_main)
    else()
        if(NOT TARGET gtest)
            set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
            set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
            add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        endif()
        set(VELTRANE_GTEST_LIBS gtest gtest_main)
    endif()
    # A GoogleTest DLL, as MSYS2 installs it, uses the shared C++ runtime. Its test programs
    # link that runtime too: linked -static, each would carry a second libstdc++ of its own,
    # and objects, exceptions and runtime state would cross between the two in one process.
    list(GET VELTRANE_GTEST_LIBS 0 veltrane_gtest)
    get_target_property(veltrane_gtest_type ${veltrane_gtest} TYPE)
    string(COMPARE EQUAL "${veltrane_gtest_type}" SHARED_LIBRARY veltrane_gtest_shared)
endif()

# A GoogleTest program. Natively every case becomes its own CTest test; under Wine each
# program runs once as one test, since every Wine process start costs a few hundred ms.
function(veltrane_add_gtest target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE ${VELTRANE_GTEST_LIBS})
    set_property(TARGET ${target} PROPERTY VELTRANE_SHARED_RUNTIME ${veltrane_gtest_shared})
    veltrane_warnings(${target})
    if(WIN32)
        add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    else()
        include(GoogleTest)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
    endif()
endfunction()
