# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The version lives in project() alone. The configure writes it into veltrane_version.h,
# which the program's sources, its resource script and its tests include.
set(veltrane_version_numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR}
    ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
# A version block holds four numbers: 0.2 is 0, 2, 0, 0.
list(LENGTH veltrane_version_numbers veltrane_count)
while(veltrane_count LESS 4)
    list(APPEND veltrane_version_numbers 0)
    math(EXPR veltrane_count "${veltrane_count} + 1")
endwhile()
list(JOIN veltrane_version_numbers ", " VELTRANE_VERSION_NUMBERS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/veltrane_version.h.in
    ${PROJECT_BINARY_DIR}/version/veltrane_version.h @ONLY)

add_library(veltrane_version INTERFACE)
target_include_directories(veltrane_version INTERFACE ${PROJECT_BINARY_DIR}/version)
