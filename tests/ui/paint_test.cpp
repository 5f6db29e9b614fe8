// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "canvas.h"

namespace {

Board boardOf(std::initializer_list<std::int32_t> lit)
{
    Board board;
    for (std::int32_t index : lit)
        board.setCell(index, true);
    return board;
}

Board allOn()
{
    Board board;
    board.setAllOn();
    return board;
}

Board checkerboard()
{
    Board board;
    for (std::int32_t i = 0; i < Board::cellCount; i += 2)
        board.setCell(i, true);
    return board;
}

// Whether pixel (x, y) of the board must, may or must not be green for a dot on `cell`: a
// disc of radius 12 round the cell's centre, give or take the rim, where the 2-pixel outline
// lies across the edge of the ellipse's bounding box.
enum class Dot { inside, rim, outside };

Dot dotCoverage(std::int32_t cell, int x, int y)
{
    const double centreX = cell % Board::side * 40 + 20;
    const double centreY = cell / Board::side * 40 + 20;
    const double dx = x + 0.5 - centreX;
    const double dy = y + 0.5 - centreY;
    const double distanceSquared = dx * dx + dy * dy;
    if (distanceSquared <= 10.5 * 10.5)
        return Dot::inside;
    if (distanceSquared <= 13.5 * 13.5)
        return Dot::rim;
    return Dot::outside;
}

// Checks every pixel of the canvas against the board, with the dots of `dots` over it.
void expectPainted(const Canvas& canvas, const Board& board, const PressList& dots)
{
    int mismatches = 0;
    for (int y = 0; y < Canvas::size; ++y) {
        for (int x = 0; x < Canvas::size; ++x) {
            const COLORREF pixel = canvas.pixel(x, y);
            Dot coverage = Dot::outside;
            for (std::int32_t cell : dots) {
                const Dot c = dotCoverage(cell, x, y);
                if (c == Dot::inside || (c == Dot::rim && coverage == Dot::outside))
                    coverage = c;
            }
            const COLORREF beneath = boardPixel(board, x, y);
            const bool good = coverage == Dot::inside ? pixel == dotColour
                : coverage == Dot::rim                ? pixel == dotColour || pixel == beneath
                                                      : pixel == beneath;
            if (!good && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << std::hex << pixel;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The smallest rectangle holding every green pixel of `cell`'s 40x40 square.
RECT greenBounds(const Canvas& canvas, std::int32_t cell)
{
    const int left = cell % Board::side * 40;
    const int top = cell / Board::side * 40;
    RECT bounds = {40000, 40000, -1, -1};
    for (int y = top; y < top + 40; ++y) {
        for (int x = left; x < left + 40; ++x) {
            if (canvas.pixel(x, y) != dotColour)
                continue;
            bounds.left = std::min<LONG>(bounds.left, x);
            bounds.top = std::min<LONG>(bounds.top, y);
            bounds.right = std::max<LONG>(bounds.right, x + 1);
            bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
        }
    }
    return bounds;
}

} // namespace

TEST(BoardPainting, CellsAndGridCoverEveryPixel)
{
    const Board boards[] = {Board{}, allOn(), checkerboard(), boardOf({0, 4, 12, 20, 24}), boardOf({7})};
    for (const Board& board : boards) {
        SolverWindow window;
        window.board = board;
        Canvas canvas;
        window.drawBoard(canvas.dc());
        expectPainted(canvas, board, {});
    }
}

TEST(BoardPainting, GridRunsAlongTopAndLeftButNotRightAndBottom)
{
    SolverWindow window;
    window.board.setAllOn();
    Canvas canvas;
    window.drawBoard(canvas.dc());
    for (int i = 1; i < Canvas::size; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(canvas.pixel(i, 0), gridColour);
        EXPECT_EQ(canvas.pixel(0, i), gridColour);
        EXPECT_EQ(canvas.pixel(i, 199), i % 40 == 0 ? gridColour : litColour);
        EXPECT_EQ(canvas.pixel(199, i), i % 40 == 0 ? gridColour : litColour);
    }
    // Cell 7 (column 2, row 1) fills 80..119 x 40..79 inside its frame lines.
    window.board = boardOf({7});
    window.drawBoard(canvas.dc());
    EXPECT_EQ(canvas.pixel(81, 41), litColour);
    EXPECT_EQ(canvas.pixel(119, 79), litColour);
    EXPECT_EQ(canvas.pixel(121, 41), unlitColour);
    EXPECT_EQ(canvas.pixel(81, 81), unlitColour);
}

TEST(BoardPainting, DotsAreGreenDiscsInsideTheirCells)
{
    const struct {
        const char* name;
        Board board;
        PressList solution;
    } cases[] = {
        {"corner dots on dark cells", Board{}, {0, 24}},
        {"one dot on a lit cell", boardOf({7}), {7}},
        {"dots on every cell of a lit board", allOn(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"checkerboard, unordered list", checkerboard(), {18, 2, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SolverWindow window;
        window.board = c.board;
        window.solution = c.solution;
        Canvas canvas;
        window.drawBoard(canvas.dc());
        window.drawSolution(canvas.dc());
        expectPainted(canvas, c.board, c.solution);
        for (std::int32_t cell : c.solution) {
            SCOPED_TRACE(testing::Message() << "cell " << cell);
            // The ellipse spans 8..32 of its cell; its outline may reach one pixel further out.
            const RECT bounds = greenBounds(canvas, cell);
            const int left = cell % Board::side * 40 + 8;
            const int top = cell / Board::side * 40 + 8;
            EXPECT_GE(bounds.left, left - 1);
            EXPECT_LE(bounds.left, left);
            EXPECT_GE(bounds.top, top - 1);
            EXPECT_LE(bounds.top, top);
            EXPECT_GE(bounds.right, left + 24);
            EXPECT_LE(bounds.right, left + 25);
            EXPECT_GE(bounds.bottom, top + 24);
            EXPECT_LE(bounds.bottom, top + 25);
        }
    }
}

TEST(BoardPainting, DrawingLeavesTheDcsObjectsAndTheWindowsState)
{
    SolverWindow window;
    window.board = checkerboard();
    window.solution = {0, 6, 24};
    Canvas canvas;
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HGDIOBJ originalPen = SelectObject(canvas.dc(), pen);
    HGDIOBJ originalBrush = SelectObject(canvas.dc(), brush);

    window.drawBoard(canvas.dc());
    window.drawSolution(canvas.dc());
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
    EXPECT_EQ(window.solution, (PressList{0, 6, 24}));
    EXPECT_TRUE(window.showSolution);
    for (std::int32_t i = 0; i < Board::cellCount; ++i)
        EXPECT_EQ(window.board.cell(i), i % 2 == 0);

    window.solution.clear();
    window.drawSolution(canvas.dc());
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);

    SelectObject(canvas.dc(), originalPen);
    SelectObject(canvas.dc(), originalBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
