# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
