#include "solver.h"

#include <map>

namespace {

// The three non-empty press sets that leave every light as it was, in the order the
// candidates are built and compared.
const PressList quietPatterns[3] = {
    {0, 2, 4, 5, 7, 9, 15, 17, 19, 20, 22, 24},
    {0, 1, 3, 4, 10, 11, 13, 14, 20, 21, 23, 24},
    {1, 2, 3, 5, 7, 9, 10, 11, 13, 14, 15, 17, 19, 21, 22, 23},
};

void pressAndRecord(Board& work, PressList& presses, std::int32_t x, std::int32_t y)
{
    work.press(x, y);
    presses.push_back(x + Board::side * y);
}

// Clears rows 0 to 3 by pressing below every lit cell, top row first.
void chaseDown(Board& work, PressList& presses)
{
    for (std::int32_t y = 0; y < Board::side - 1; ++y) {
        for (std::int32_t x = 0; x < Board::side; ++x) {
            if (work.cell(x, y))
                pressAndRecord(work, presses, x, y + 1);
        }
    }
}

// Turns what the first chase left in the bottom row into top-row presses; cells 20, 21
// and 22 tell apart every bottom row that a solvable board can leave.
void pressTopRowForBottomRow(Board& work, PressList& presses)
{
    if (work.cell(20)) {
        pressAndRecord(work, presses, 3, 0);
        pressAndRecord(work, presses, 4, 0);
    }
    if (work.cell(21)) {
        pressAndRecord(work, presses, 1, 0);
        pressAndRecord(work, presses, 4, 0);
    }
    if (work.cell(22))
        pressAndRecord(work, presses, 3, 0);
}

} // namespace

bool solveByChasing(const Board& board, PressList& presses)
{
    Board work = board;
    PressList saved = presses;
    presses.clear();

    chaseDown(work, presses);
    pressTopRowForBottomRow(work, presses);
    chaseDown(work, presses);

    if (work.isAllOff())
        return true;
    presses = saved;
    return false;
}

bool isSolvable(const Board& board)
{
    PressList scratch;
    return solveByChasing(board, scratch);
}

void reducePresses(PressList& list)
{
    std::map<std::int32_t, std::uint32_t> counts;
    for (std::int32_t value : list)
        ++counts[value];
    list.clear();
    for (const auto& [value, count] : counts) {
        if (count % 2 != 0)
            list.push_back(value);
    }
}

bool solveMinimal(const Board& board, PressList& solution)
{
    if (!solveByChasing(board, solution))
        return false;

    PressList candidates[4] = {solution, solution, solution, solution};
    for (int k = 1; k < 4; ++k) {
        const PressList& quiet = quietPatterns[k - 1];
        candidates[k].insert(candidates[k].end(), quiet.begin(), quiet.end());
    }
    for (PressList& candidate : candidates)
        reducePresses(candidate);

    const PressList* best = &candidates[0];
    for (int k = 1; k < 4; ++k) {
        if (best->size() > candidates[k].size())
            best = &candidates[k];
    }
    solution = *best;
    return true;
}
