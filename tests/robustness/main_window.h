// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// The solver window as the program sets it up (context and handler first, the program's
// style, a menu with the View item attached), but left hidden, and under a title of its own
// so that the tests that look for the real program's window never take it for that.

#include <windows.h>

#include "resource_ids.h"
#include "solver_window.h"
#include "window_test_support.h"

inline bool createMainWindow(SolverWindow& window, const char* title)
{
    window.context = &window;
    window.handler = SolverWindow::dispatch;
    if (!window.create(title, nullptr, captionStyle, 0))
        return false;
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, IDM_VIEW_SOLUTION, "&Solution");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    // The window owns the attached menu and destroys it with itself.
    return SetMenu(window.hwnd, bar) != FALSE;
}
