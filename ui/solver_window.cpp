// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver_window.h"

#include "resource_ids.h"
#include "solver.h"
#include "veltrane_version.h"

namespace {

constexpr COLORREF dotColour = RGB(0, 150, 0);
constexpr COLORREF gridColour = RGB(150, 0, 0);
constexpr int dotPenWidth = 2;

constexpr const char* aboutText =
    "Veltrane - A Lights Out Solver\r\n"
    "Version " VELTRANE_VERSION "\r\n"
    "Free software, without any warranty.\r\n"
    "Questions and reports: Veltrane project";
constexpr const char* aboutCaption = "About Veltrane";

} // namespace

SolverWindow::SolverWindow()
    : litBrush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)))
    , unlitBrush(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))
    , dotBrush(CreateSolidBrush(dotColour))
    , gridBrush(CreateSolidBrush(gridColour))
    , showSolution(true)
    , dotPen(CreatePen(PS_SOLID, dotPenWidth, dotColour))
{
}

SolverWindow::~SolverWindow()
{
    // A window still open here is destroyed by the Window part, after this object's own
    // members are gone: its last messages must get default processing, not reach them.
    handler = nullptr;
    // The stock brushes belong to the system and are never deleted.
    DeleteObject(dotBrush);
    dotBrush = nullptr;
    DeleteObject(gridBrush);
    gridBrush = nullptr;
    DeleteObject(dotPen);
    dotPen = nullptr;
}

LRESULT SolverWindow::handleMessage(HWND messageWindow, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The handlers use the stored hwnd; only default processing takes the one that came
    // with the message (the two are the same window).
    switch (msg) {
    case WM_DESTROY: return onDestroy();
    case WM_PAINT: return onPaint();
    case WM_COMMAND: return onCommand(wParam, lParam);
    case WM_INITMENUPOPUP: return onInitMenuPopup();
    case WM_LBUTTONDOWN: return onLButtonDown(wParam, lParam);
    default: return DefWindowProcA(messageWindow, msg, wParam, lParam);
    }
}

LRESULT SolverWindow::onDestroy()
{
    PostQuitMessage(0);
    return 0;
}

LRESULT SolverWindow::onCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDM_FILE_EXIT:
        DestroyWindow(hwnd);
        break;
    case IDM_EDIT_ON_ALL:
        board.setAllOn();
        solveMinimal(board, solution);
        redraw();
        break;
    case IDM_EDIT_OFF_ALL:
        board.setAllOff();
        solution.clear();
        redraw();
        break;
    case IDM_VIEW_SOLUTION:
        showSolution = !showSolution;
        redraw();
        break;
    case IDM_HELP_ABOUT:
        MessageBoxA(hwnd, aboutText, aboutCaption, MB_OK | MB_ICONQUESTION);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT SolverWindow::onInitMenuPopup()
{
    const UINT check = showSolution ? MF_CHECKED : MF_UNCHECKED;
    CheckMenuItem(GetMenu(hwnd), IDM_VIEW_SOLUTION, MF_BYCOMMAND | check);
    return 0;
}

LRESULT SolverWindow::onLButtonDown(WPARAM, LPARAM lParam)
{
    // A toggle, not a press: the user copies a position onto the board.
    const int x = LOWORD(lParam) / cellSize;
    const int y = HIWORD(lParam) / cellSize;
    board.setCell(x, y, !board.cell(x, y));
    // A board without solution leaves the previous dots in place.
    solveMinimal(board, solution);
    redraw();
    return 0;
}

void SolverWindow::redraw()
{
    // No erase: the board covers the whole client area, so an erase would only flash the
    // background colour before the cells are painted over it.
    InvalidateRect(hwnd, nullptr, FALSE);
}
