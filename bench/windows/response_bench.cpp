// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// The in-process cost of the two things a user waits for: one click (toggle, solve,
// invalidate) and one full repaint, on a shown window and a spread of boards.
//
// Timed with the performance counter, one sample per call: Google Benchmark is not built
// for MinGW here, and a click is a single call whose tail matters as much as its middle.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "solver.h"
#include "solver_window.h"
#include "stats.h"

namespace {

constexpr int boardCount = 1000;
constexpr int cyclesPerBoard = 6;

void pumpUntilIdle()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

Board randomBoard(std::mt19937& random)
{
    const std::uint32_t bits = random();
    Board board;
    for (std::int32_t i = 0; i < Board::cellCount; ++i)
        board.setCell(i, ((bits >> i) & 1u) != 0);
    return board;
}

void report(const char* what, const std::vector<double>& us, double floorMedian)
{
    std::printf("  %-44s median %8.2f us   p99 %8.2f us", what, median(us), percentile(us, 0.99));
    if (floorMedian > 0)
        std::printf("   %6.2fx the empty paint", median(us) / floorMedian);
    std::printf("\n");
}

} // namespace

int main()
{
    SolverWindow window;
    window.context = &window;
    window.handler = SolverWindow::dispatch;
    window.create("Veltrane response", nullptr, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    window.setClientSize(SolverWindow::boardPixels, SolverWindow::boardPixels);
    window.centerOnScreen();
    ShowWindow(window.hwnd, SW_SHOWNOACTIVATE);
    pumpUntilIdle();

    // The spread: all off, all on, and random boards, half of them solvable.
    std::mt19937 random(20261218);
    std::vector<Board> boards{Board{}};
    boards.back().setAllOn();
    boards.push_back(Board{});
    while (static_cast<int>(boards.size()) < boardCount) {
        Board board = randomBoard(random);
        const bool wantSolvable = boards.size() % 2 == 0;
        if (isSolvable(board) == wantSolvable)
            boards.push_back(board);
    }

    const double usPerTick = microsecondsPerTick();
    std::vector<double> clicks, paints, paintsHidden, emptyPaints, solves;
    for (int round = 0; round < cyclesPerBoard; ++round) {
        for (const Board& board : boards) {
            window.board = board;
            window.solution.clear();
            solveMinimal(window.board, window.solution);
            window.showSolution = round % 2 == 0;
            const int x = static_cast<int>(random() % Board::side);
            const int y = static_cast<int>(random() % Board::side);
            const LPARAM position = MAKELPARAM(x * SolverWindow::cellSize + 20, y * SolverWindow::cellSize + 20);

            Board copy = window.board;
            copy.setCell(x, y, !copy.cell(x, y));
            PressList scratch = window.solution;
            long long start = ticksNow();
            solveMinimal(copy, scratch);
            solves.push_back(static_cast<double>(ticksNow() - start) * usPerTick);

            start = ticksNow();
            window.onLButtonDown(0, position);
            clicks.push_back(static_cast<double>(ticksNow() - start) * usPerTick);

            // The click invalidated the whole client area: this is the repaint it asked for.
            start = ticksNow();
            window.onPaint();
            const double paintUs = static_cast<double>(ticksNow() - start) * usPerTick;
            (window.showSolution ? paints : paintsHidden).push_back(paintUs);

            // The floor's WM_PAINT on the same window: validation without drawing.
            InvalidateRect(window.hwnd, nullptr, FALSE);
            start = ticksNow();
            PAINTSTRUCT paintStruct;
            BeginPaint(window.hwnd, &paintStruct);
            EndPaint(window.hwnd, &paintStruct);
            emptyPaints.push_back(static_cast<double>(ticksNow() - start) * usPerTick);

            pumpUntilIdle();
        }
    }

    std::printf("Response on a shown 200x200 window, %d boards x %d cycles (in-process; performance counter "
                "samples, as Google Benchmark has no MinGW build here)\n",
                boardCount, cyclesPerBoard);
    report("click: onLButtonDown (toggle, solve, redraw)", clicks, 0);
    report("  of which solveMinimal", solves, 0);
    const double floorPaint = median(emptyPaints);
    report("paint: onPaint with the dots", paints, floorPaint);
    report("paint: onPaint with the dots hidden", paintsHidden, floorPaint);
    report("empty paint: BeginPaint + EndPaint", emptyPaints, floorPaint);
    return 0;
}
