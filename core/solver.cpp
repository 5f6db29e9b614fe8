// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>

namespace {

using CellMask = std::uint32_t; // bit i stands for cell i
using RowMask = std::uint32_t;  // bit x stands for column x of one row

constexpr CellMask bit(std::int32_t cell)
{
    return CellMask{1} << cell;
}

constexpr CellMask maskOf(std::initializer_list<std::int32_t> cells)
{
    CellMask m = 0;
    for (std::int32_t c : cells)
        m |= bit(c);
    return m;
}

// The three non-empty press sets that leave every light as it was, in the order the
// candidates are built and compared.
constexpr CellMask quietPatterns[3] = {
    maskOf({0, 2, 4, 5, 7, 9, 15, 17, 19, 20, 22, 24}),
    maskOf({0, 1, 3, 4, 10, 11, 13, 14, 20, 21, 23, 24}),
    maskOf({1, 2, 3, 5, 7, 9, 10, 11, 13, 14, 15, 17, 19, 21, 22, 23}),
};

CellMask lightsOf(const Board& board)
{
    CellMask lights = 0;
    for (std::int32_t c = 0; c < Board::cellCount; ++c)
        lights |= CellMask{board.cell(c)} << c;
    return lights;
}

// rowPressEffects()[y][columns]: the lights that pressing the given columns of row y
// toggles, as Board::press toggles them on a dark board. Built on first use, so that a
// solve during another file's static initialization finds it ready.
using RowPressEffects = std::array<std::array<CellMask, 1 << Board::side>, Board::side>;
const RowPressEffects& rowPressEffects()
{
    static const RowPressEffects effects = [] {
        RowPressEffects e{};
        for (std::int32_t y = 0; y < Board::side; ++y) {
            for (RowMask columns = 0; columns < (1u << Board::side); ++columns) {
                Board dark;
                for (std::int32_t x = 0; x < Board::side; ++x) {
                    if (columns & bit(x))
                        dark.press(x, y);
                }
                e[static_cast<std::size_t>(y)][columns] = lightsOf(dark);
            }
        }
        return e;
    }();
    return effects;
}

// The chaser's working copy of the board, and its presses in the order made. The presses
// stay here until the verdict is known, so a failed solve never touches the caller's list
// and a successful one needs no saved copy.
class Chase {
public:
    explicit Chase(const Board& board) : effects(rowPressEffects()), lights(lightsOf(board)) {}

    RowMask litInRow(std::int32_t y) const { return lights >> (Board::side * y) & rowMask; }
    bool isLit(std::int32_t cell) const { return (lights & bit(cell)) != 0; }
    bool isAllOff() const { return lights == 0; }

    // Presses the given columns of row y, left to right. Every column's slot is written and
    // only the pressed ones are kept: which columns are lit follows the board, and a branch
    // per column would be mispredicted half the time.
    void pressRow(std::int32_t y, RowMask columns)
    {
        for (std::int32_t x = 0; x < Board::side; ++x) {
            presses[count] = x + Board::side * y;
            count += columns >> x & 1;
        }
        // Last, so that the stores above (which may alias it) do not force a reload.
        lights ^= effects[static_cast<std::size_t>(y)][columns];
    }

    void press(std::int32_t x, std::int32_t y) { pressRow(y, bit(x)); }

    const std::int32_t* begin() const { return presses; }
    // The bound, which count never passes, shows the compiler that a copy of the presses is
    // short: the vector's length checks, and the runtime's error texts behind them, drop
    // out of the program.
    const std::int32_t* end() const { return presses + std::min(count, maxPresses); }

private:
    static constexpr RowMask rowMask = (1u << Board::side) - 1;
    // Each chase pass presses at most once below each cell of rows 0 to 3; the bottom-row
    // rule presses at most five times. pressRow may write one slot past the last press.
    static constexpr std::size_t maxPresses = 2 * (Board::cellCount - Board::side) + 5;
    static constexpr std::size_t capacity = maxPresses + 1;
    const RowPressEffects& effects;
    CellMask lights;
    std::int32_t presses[capacity];
    std::size_t count = 0;
};

// Clears rows 0 to 3, top row first, by pressing below every lit cell. A press below a
// cell of row y changes no other cell of row y, so the lit cells of a row before its
// presses are the ones to press below, and the presses go left to right.
void chaseDown(Chase& chase)
{
    for (std::int32_t y = 0; y < Board::side - 1; ++y)
        chase.pressRow(y + 1, chase.litInRow(y));
}

// Turns what the first chase left in the bottom row into top-row presses; cells 20, 21
// and 22 tell apart every bottom row that a solvable board can leave.
void pressTopRowForBottomRow(Chase& chase)
{
    if (chase.isLit(20)) {
        chase.press(3, 0);
        chase.press(4, 0);
    }
    if (chase.isLit(21)) {
        chase.press(1, 0);
        chase.press(4, 0);
    }
    if (chase.isLit(22))
        chase.press(3, 0);
}

// The chaser presses only cells 0..24, so reducing one of its lists keeps the cells whose
// bit the list flips an odd number of times.
CellMask parityOf(const PressList& presses)
{
    CellMask m = 0;
    for (std::int32_t c : presses)
        m ^= bit(c);
    return m;
}

int cellCountOf(CellMask m)
{
    return static_cast<int>(std::bitset<Board::cellCount>(m).count());
}

// Candidate 0 and, for k = 1, 2, 3, candidate 0 with quiet pattern k toggled: the one with
// the fewest cells, the lowest-numbered among equals.
CellMask shortestCandidate(CellMask candidate0)
{
    CellMask best = candidate0;
    int bestCount = cellCountOf(best);
    for (CellMask quiet : quietPatterns) {
        const CellMask candidate = candidate0 ^ quiet;
        const int count = cellCountOf(candidate);
        if (bestCount > count) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

bool solveByChasing(const Board& board, PressList& presses)
{
    Chase chase(board);
    chaseDown(chase);
    pressTopRowForBottomRow(chase);
    chaseDown(chase);

    if (!chase.isAllOff())
        return false;
    presses.assign(chase.begin(), chase.end());
    return true;
}

bool isSolvable(const Board& board)
{
    PressList scratch;
    return solveByChasing(board, scratch);
}

void reducePresses(PressList& list)
{
    // Sorting brings equal values together; a run keeps one value if its length is odd.
    std::sort(list.begin(), list.end());
    auto kept = list.begin();
    for (auto run = list.begin(); run != list.end();) {
        const auto next = std::upper_bound(run, list.end(), *run);
        if ((next - run) % 2 != 0)
            *kept++ = *run;
        run = next;
    }
    list.erase(kept, list.end());
}

bool solveMinimal(const Board& board, PressList& solution)
{
    if (!solveByChasing(board, solution))
        return false;

    const CellMask best = shortestCandidate(parityOf(solution));
    // Ascending; without a branch per cell, which would be mispredicted about half the time.
    std::int32_t cells[Board::cellCount];
    std::size_t count = 0;
    for (std::int32_t c = 0; c < Board::cellCount; ++c) {
        cells[count] = c;
        count += best >> c & 1;
    }
    // Bounded for the compiler, as the chaser's copy is.
    solution.assign(cells, cells + std::min(count, std::size_t{Board::cellCount}));
    return true;
}
