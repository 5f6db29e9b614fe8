// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "board.h"
#include "masks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using oracle::Mask;

// An irregular pattern of lights, so that a press that sets cells instead of toggling them,
// or reaches a wrong cell, shows.
constexpr Mask mixed = 0x1B5A3C6;

// The flag from isAllOff is checked beside the cells read one by one through lightsOf, so a board
// whose flag and cells disagree shows.
TEST(Board, StartsAllOffAndSwitchesAllOnAndOff)
{
    Board board;
    EXPECT_EQ(lightsOf(board), 0u);
    EXPECT_TRUE(board.isAllOff());
    board.setAllOn();
    EXPECT_EQ(lightsOf(board), oracle::allCells);
    EXPECT_FALSE(board.isAllOff());
    board.setAllOff();
    EXPECT_EQ(lightsOf(board), 0u);
    EXPECT_TRUE(board.isAllOff());
}

TEST(Board, AnySingleLitCellMakesItNotAllOff)
{
    // One lit cell at a time: an isAllOff that overlooks a cell fails here for exactly that cell.
    for (int i = 0; i < 25; ++i) {
        Board board;
        board.setCell(i, true);
        EXPECT_FALSE(board.isAllOff()) << "cell " << i;
    }
}

TEST(Board, IndexAndCoordinatesNameTheSameCell)
{
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Rows follow one another in index order, so (3, 2) is cell 3 + 5 * 2 = 13.
            const int i = x + 5 * y;
            const Mask one = Mask{1} << i;
            SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ")");
            EXPECT_TRUE(Board::isValidIndex(i));
            EXPECT_TRUE(Board::isValidCoord(x, y));

            // Written by index and read back by coordinates. lightsOf reads by index, so the mask
            // also proves that no other cell changed.
            Board byIndex;
            byIndex.setCell(i, true);
            EXPECT_EQ(lightsOf(byIndex), one);
            EXPECT_TRUE(byIndex.cell(x, y));

            // The other direction, starting from a lit board so that writing false is tested as
            // well: a write that did nothing would leave the full mask.
            Board byCoord;
            byCoord.setAllOn();
            byCoord.setCell(x, y, false);
            EXPECT_EQ(lightsOf(byCoord), oracle::allCells ^ one);
            EXPECT_FALSE(byCoord.cell(i));
            EXPECT_FALSE(byCoord.cell(x, y));
        }
    }
}

TEST(Board, PressOnDarkBoardLightsTheCellAndItsNeighbours)
{
    struct Case {
        int x, y;
        PressList lit;
    };
    // The expected cells are written out by hand rather than taken from the oracle. Corners toggle
    // three cells, edges four and the inside five; the cases at the left and right edges catch a
    // press that wraps into a neighbouring row.
    const Case cases[] = {
        {0, 0, {0, 1, 5}},
        {4, 0, {3, 4, 9}},
        {0, 4, {15, 20, 21}},
        {4, 4, {19, 23, 24}},
        {2, 0, {1, 2, 3, 7}},
        {0, 2, {5, 10, 11, 15}}, // not 9, the end of the row above
        {4, 2, {9, 13, 14, 19}}, // not 15, the start of the row below
        {4, 1, {4, 8, 9, 14}},
        {2, 4, {17, 21, 22, 23}},
        {2, 2, {7, 11, 12, 13, 17}},
    };
    for (const Case& c : cases) {
        Board byCoord;
        byCoord.press(c.x, c.y);
        EXPECT_EQ(lightsOf(byCoord), maskOf(c.lit)) << "press (" << c.x << ", " << c.y << ")";
    }
}

TEST(Board, PressTogglesTheOraclesCellsByIndexAndByCoordinates)
{
    for (int i = 0; i < 25; ++i) {
        // A press is an exclusive or with its mask. In mixed, cells 2, 6, 7 and 8 are lit and 12
        // is dark, so press 7 must turn the first four off and 12 on.
        const Mask expected = mixed ^ oracle::pressMask(i);
        Board byIndex = boardOf(mixed);
        byIndex.press(i);
        EXPECT_EQ(lightsOf(byIndex), expected) << "press " << i;
        Board byCoord = boardOf(mixed);
        byCoord.press(i % 5, i / 5);
        EXPECT_EQ(lightsOf(byCoord), expected) << "press (" << i % 5 << ", " << i / 5 << ")";
        // A second press of the same cell undoes the first, so the starting pattern must come back
        // in full.
        byCoord.press(i % 5, i / 5);
        EXPECT_EQ(lightsOf(byCoord), mixed) << "second press (" << i % 5 << ", " << i / 5 << ")";
    }
}

// Off-board arguments must neither reach another cell (x + 5 * y may land on one, or
// overflow) nor touch memory outside the 25 cells; the sanitizer build watches the latter.
// An argument that names no cell reads off, even on a lit board, and its writes and presses
// change nothing.
template <class Read, class Write, class Press>
void expectNamesNoCell(Read cell, Write setCell, Press press)
{
    // The write of false needs a lit board and the write of true a dark one, since otherwise a
    // stray write could leave the cell as it was and go unseen.
    Board lit;
    lit.setAllOn();
    EXPECT_FALSE(cell(lit));
    setCell(lit, false);
    EXPECT_EQ(lightsOf(lit), oracle::allCells);
    Board dark;
    setCell(dark, true);
    EXPECT_EQ(lightsOf(dark), 0u);
    // The irregular pattern shows a stray press whichever cells it toggles.
    Board pressed = boardOf(mixed);
    press(pressed);
    EXPECT_EQ(lightsOf(pressed), mixed);
}

TEST(Board, OffBoardCoordinatesReadOffAndChangeNothing)
{
    // Several pairs fall on a real index if only x + 5 * y is checked: (5, 0) gives 5, (-1, 1)
    // gives 4 and (10, -1) gives 5. With y = INT32_MAX / 5 and x = 2 the sum is exactly INT32_MAX,
    // while (INT32_MAX - 2, 1) goes past it.
    const std::int32_t coords[][2] = {
        {-1, 0}, {5, 0}, {0, 5}, {0, -1}, {-1, 4}, {5, 4}, {-1, 1}, {-5, 1}, {10, -1},
        {4, 5}, {5, 5}, {-1, -1}, {INT32_MIN, 0}, {0, INT32_MIN}, {INT32_MAX, 0},
        {0, INT32_MAX}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
        {INT32_MAX, INT32_MIN}, {2, INT32_MAX / 5}, {INT32_MAX - 2, 1},
    };
    for (const auto& c : coords) {
        const std::int32_t x = c[0], y = c[1];
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        EXPECT_FALSE(Board::isValidCoord(x, y));
        // The lambdas choose the coordinate overloads; the index test below passes the
        // single-argument ones to the same checks.
        expectNamesNoCell([=](const Board& b) { return b.cell(x, y); },
                          [=](Board& b, bool on) { b.setCell(x, y, on); },
                          [=](Board& b) { b.press(x, y); });
    }
}

TEST(Board, OffBoardIndicesReadOffAndChangeNothing)
{
    // 25 is the first index past the last cell. 26 and 30 would still be valid bit positions in a
    // 32-bit mask, so a range check made against the mask width would let them through.
    const std::int32_t indices[] = {-1,  25,        26,        30,           -5,
                                    -25, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 24};
    for (std::int32_t i : indices) {
        SCOPED_TRACE(testing::Message() << "index " << i);
        EXPECT_FALSE(Board::isValidIndex(i));
        expectNamesNoCell([=](const Board& b) { return b.cell(i); },
                          [=](Board& b, bool on) { b.setCell(i, on); },
                          [=](Board& b) { b.press(i); });
    }
}

TEST(Board, CopiesAreIndependentValues)
{
    const Board original = boardOf(mixed);
    Board copy = original;
    EXPECT_EQ(lightsOf(copy), mixed);
    // Both changes are sure to alter the copy: a press toggles, and cell 0 is set to the opposite
    // of what it holds.
    copy.press(12);
    copy.setCell(0, !copy.cell(0));
    EXPECT_EQ(lightsOf(original), mixed);

    // Assignment is tested apart from copy construction, as the two are separate operations of the
    // class.
    Board assigned;
    assigned = original;
    EXPECT_EQ(lightsOf(assigned), mixed);
    assigned.setAllOff();
    EXPECT_EQ(lightsOf(original), mixed);
}

} // namespace
