// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver_window.h"

namespace {

// The dot sits this many pixels inside its cell on every side.
constexpr int dotInset = 8;

RECT cellRect(int x, int y)
{
    const int left = x * SolverWindow::cellSize;
    const int top = y * SolverWindow::cellSize;
    return {left, top, left + SolverWindow::cellSize, top + SolverWindow::cellSize};
}

} // namespace

LRESULT SolverWindow::onPaint()
{
    PAINTSTRUCT paintStruct;
    HDC hdc = BeginPaint(hwnd, &paintStruct);
    drawBoard(hdc);
    if (showSolution)
        drawSolution(hdc);
    EndPaint(hwnd, &paintStruct);
    return 0;
}

void SolverWindow::drawBoard(HDC hdc)
{
    for (int y = 0; y < Board::side; ++y) {
        for (int x = 0; x < Board::side; ++x) {
            RECT rect = cellRect(x, y);
            FillRect(hdc, &rect, board.cell(x, y) ? litBrush : unlitBrush);
            // One pixel wider and taller, so that neighbouring frames share their lines;
            // the lines at the board's right and bottom edges fall outside the client area.
            ++rect.right;
            ++rect.bottom;
            FrameRect(hdc, &rect, gridBrush);
        }
    }
}

void SolverWindow::drawSolution(HDC hdc)
{
    HGDIOBJ previousPen = SelectObject(hdc, dotPen);
    HGDIOBJ previousBrush = SelectObject(hdc, dotBrush);
    for (std::int32_t index : solution) {
        RECT rect = cellRect(index % Board::side, index / Board::side);
        InflateRect(&rect, -dotInset, -dotInset);
        Ellipse(hdc, rect.left, rect.top, rect.right, rect.bottom);
    }
    SelectObject(hdc, previousPen);
    SelectObject(hdc, previousBrush);
}
