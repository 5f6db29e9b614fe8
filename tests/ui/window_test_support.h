// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// What the window tests share: the program's window style, and boards compared cell by cell.

#include <windows.h>

#include "board.h"

// A caption with a system menu and a minimise box, as the program's main window has.
inline constexpr DWORD captionStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

inline bool sameBoard(const Board& a, const Board& b)
{
    for (std::int32_t i = 0; i < Board::cellCount; ++i) {
        if (a.cell(i) != b.cell(i))
            return false;
    }
    return true;
}
