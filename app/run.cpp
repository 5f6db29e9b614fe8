// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include <windows.h>

#include "resource_ids.h"
#include "solver_window.h"
#include "veltrane_version.h"

namespace {

// The exit code when the program ends without a WM_QUIT to take one from.
constexpr int failureExitCode = 1;

} // namespace

// The previous instance, the command line and the show command are ignored: the program
// takes no options and always opens its window the same way.
int SolverWindow::run(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    context = this;
    handler = dispatch;
    // Without a window no WM_QUIT could ever arrive, so the loop would never end.
    if (!create("Veltrane " VELTRANE_VERSION, nullptr, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0))
        return failureExitCode;
    // Attached before sizing: the client size counts a menu bar only once there is one.
    SetMenu(hwnd, LoadMenuA(instance, MAKEINTRESOURCEA(IDR_MAINMENU)));
    setClientSize(boardPixels, boardPixels);
    centerOnScreen();
    ShowWindow(hwnd, SW_SHOWNORMAL);

    MSG msg = {};
    BOOL status;
    while ((status = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // -1: the loop broke down, and msg carries no exit code.
    if (status < 0)
        return failureExitCode;
    return static_cast<int>(msg.wParam);
}
