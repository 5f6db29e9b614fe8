#pragma once
// The solver window as the program sets it up (context and handler first, the program's
// style, a menu with the View item attached), but left hidden.

#include <windows.h>

#include "resource_ids.h"
#include "solver_window.h"

inline constexpr DWORD mainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

inline bool createMainWindow(SolverWindow& window)
{
    window.context = &window;
    window.handler = SolverWindow::dispatch;
    if (!window.create("Veltrane 0.2", nullptr, mainWindowStyle, 0))
        return false;
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, IDM_VIEW_SOLUTION, "&Solution");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    // The window owns the attached menu and destroys it with itself.
    return SetMenu(window.hwnd, bar) != FALSE;
}
