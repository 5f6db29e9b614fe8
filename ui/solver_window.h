// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// The main window: the board being set up, its shortest solution, and the GDI objects
// that paint them.

#include <windows.h>

#include "board.h"
#include "window.h"

class SolverWindow : public Window {
public:
    // Pixels per cell, for painting and for turning a click into a cell.
    static constexpr int cellSize = 40;
    static constexpr int boardPixels = Board::side * cellSize;

    SolverWindow();
    ~SolverWindow();

    // Creates, sizes, centres and shows the window, then runs the message loop until it
    // ends. Returns the exit code that WM_QUIT carries, or 1 if the window could not be
    // created or GetMessageA failed.
    int run(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

    LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static constexpr MessageHandler dispatch = memberHandler<SolverWindow, &SolverWindow::handleMessage>;

    LRESULT onDestroy();
    LRESULT onPaint();
    LRESULT onCommand(WPARAM wParam, LPARAM lParam);
    LRESULT onInitMenuPopup();
    LRESULT onLButtonDown(WPARAM wParam, LPARAM lParam);

    // Repaints the whole client area, without erasing first.
    void redraw();
    void drawBoard(HDC hdc);
    void drawSolution(HDC hdc);

    Board board;
    HBRUSH litBrush;
    HBRUSH unlitBrush;
    HBRUSH dotBrush;
    HBRUSH gridBrush;
    bool showSolution;
    PressList solution;
    HPEN dotPen;
};
