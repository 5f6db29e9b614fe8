#include "solver.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <initializer_list>

namespace {

using CellMask = std::uint32_t; // bit i stands for cell i

constexpr CellMask maskOf(std::initializer_list<std::int32_t> cells)
{
    CellMask m = 0;
    for (std::int32_t c : cells)
        m |= CellMask{1} << c;
    return m;
}

// The three non-empty press sets that leave every light as it was, in the order the
// candidates are built and compared.
constexpr CellMask quietPatterns[3] = {
    maskOf({0, 2, 4, 5, 7, 9, 15, 17, 19, 20, 22, 24}),
    maskOf({0, 1, 3, 4, 10, 11, 13, 14, 20, 21, 23, 24}),
    maskOf({1, 2, 3, 5, 7, 9, 10, 11, 13, 14, 15, 17, 19, 21, 22, 23}),
};

// The chaser's presses in the order made. They stay here until the verdict is known, so a
// failed solve never touches the caller's list and a successful one needs no saved copy.
class PressRecord {
public:
    void press(Board& work, std::int32_t x, std::int32_t y)
    {
        work.press(x, y);
        cells[count++] = x + Board::side * y;
    }

    const std::int32_t* begin() const { return cells; }
    const std::int32_t* end() const { return cells + count; }

private:
    // Each chase pass presses at most once below each cell of rows 0 to 3; the bottom-row
    // rule presses at most five times.
    static constexpr std::size_t capacity = 2 * (Board::cellCount - Board::side) + 5;
    std::int32_t cells[capacity];
    std::size_t count = 0;
};

// Clears rows 0 to 3 by pressing below every lit cell, top row first.
void chaseDown(Board& work, PressRecord& record)
{
    for (std::int32_t y = 0; y < Board::side - 1; ++y) {
        for (std::int32_t x = 0; x < Board::side; ++x) {
            if (work.cell(x, y))
                record.press(work, x, y + 1);
        }
    }
}

// Turns what the first chase left in the bottom row into top-row presses; cells 20, 21
// and 22 tell apart every bottom row that a solvable board can leave.
void pressTopRowForBottomRow(Board& work, PressRecord& record)
{
    if (work.cell(20)) {
        record.press(work, 3, 0);
        record.press(work, 4, 0);
    }
    if (work.cell(21)) {
        record.press(work, 1, 0);
        record.press(work, 4, 0);
    }
    if (work.cell(22))
        record.press(work, 3, 0);
}

// The chaser presses only cells 0..24, so reducing one of its lists keeps the cells whose
// bit the list flips an odd number of times.
CellMask parityOf(const PressList& presses)
{
    CellMask m = 0;
    for (std::int32_t c : presses)
        m ^= CellMask{1} << c;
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
    Board work = board;
    PressRecord record;
    chaseDown(work, record);
    pressTopRowForBottomRow(work, record);
    chaseDown(work, record);

    if (!work.isAllOff())
        return false;
    presses.assign(record.begin(), record.end());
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
    solution.clear();
    for (std::int32_t c = 0; c < Board::cellCount; ++c) {
        if (best & CellMask{1} << c)
            solution.push_back(c);
    }
    return true;
}
