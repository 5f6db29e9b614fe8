// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// Drives the puzzle core through arbitrary sequences of calls and checks each step against
// the tests' bitmask model of the board and GF(2) model of the puzzle (tests/core/oracle.h).
#include "board.h"
#include "masks.h"
#include "solver.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using oracle::cellCount;
using oracle::Mask;
using oracle::side;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "core_fuzz: %s\n", what);
        std::abort();
    }
}

// Wide arithmetic, so that extreme arguments cannot overflow in the model.
bool modelIndex(std::int64_t index)
{
    return 0 <= index && index < cellCount;
}

bool modelCoord(std::int64_t x, std::int64_t y)
{
    return 0 <= x && x < side && 0 <= y && y < side;
}

Mask bit(std::int64_t index)
{
    return Mask{1} << index;
}

// Whether pressing every listed cell, once per occurrence, switches every light off.
bool switchesOff(Mask lights, const PressList& presses)
{
    Mask after = 0;
    return pressAll(lights, presses, after) && after == 0;
}

const oracle::Solver& model()
{
    static const oracle::Solver solver;
    return solver;
}

std::int32_t consumeArgument(FuzzedDataProvider& in)
{
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeIntegralInRange<std::int32_t>(-2, cellCount + 1);
    case 1:
        return in.PickValueInArray<std::int32_t>({lo, lo + 1, lo / side, hi / side, hi - 1, hi});
    default:
        return in.ConsumeIntegral<std::int32_t>();
    }
}

void checkBoard(const Board& board, Mask lights)
{
    for (int i = 0; i < cellCount; ++i) {
        const bool on = (lights & bit(i)) != 0;
        check(board.cell(i) == on, "cell(index) disagrees with the model");
        check(board.cell(i % side, i / side) == on, "cell(x, y) disagrees with the model");
    }
    check(board.isAllOff() == (lights == 0), "isAllOff disagrees with the model");
}

void checkChasing(const Board& board, Mask lights, PressList& list)
{
    const PressList before = list;
    const bool solved = solveByChasing(board, list);
    check(solved == model().isSolvable(lights), "solveByChasing: wrong verdict");
    if (!solved) {
        check(list == before, "solveByChasing: a failure changed the list");
        return;
    }
    const oracle::Chase chase = oracle::chase(lights);
    const PressList expected(chase.presses.begin(), chase.presses.begin() + chase.count);
    check(switchesOff(lights, expected), "chase model: a solvable board stays lit");
    check(list == expected, "solveByChasing: raw list differs from the pressing order");
    check(switchesOff(lights, list), "solveByChasing: the list leaves lights on");
    check(list.size() <= 35, "solveByChasing: more than 35 presses");
    check(list.empty() == (lights == 0), "solveByChasing: empty list for a lit board");
}

void checkMinimal(const Board& board, Mask lights, PressList& list)
{
    const PressList before = list;
    const bool solved = solveMinimal(board, list);
    check(solved == model().isSolvable(lights), "solveMinimal: wrong verdict");
    if (!solved) {
        check(list == before, "solveMinimal: a failure changed the list");
        return;
    }
    check(switchesOff(lights, list), "solveMinimal: the solution leaves lights on");

    // The board's four press sets, whatever their numbering: each switches it off, and the
    // list is as short as the shortest.
    const Mask base = model().solve(lights);
    int fewest = cellCount;
    for (Mask q : oracle::quiet) {
        const Mask set = base ^ q;
        check(oracle::effect(set) == lights, "GF(2) model: press set misses");
        fewest = std::min(fewest, oracle::popcount(set));
    }
    check(static_cast<int>(list.size()) == fewest, "solveMinimal: not the shortest");
    check(list == cellsOf(model().solveMinimal(lights)),
          "solveMinimal: not the lowest-numbered shortest candidate");
}

PressList consumeList(FuzzedDataProvider& in)
{
    PressList list(in.ConsumeIntegralInRange<std::size_t>(0, 48));
    for (std::int32_t& value : list)
        value = consumeArgument(in);
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Board board;
    Mask lights = 0;
    PressList list; // like the window's solution: kept from one solve to the next

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 15)) {
        case 0: {
            const std::int32_t i = consumeArgument(in);
            check(Board::isValidIndex(i) == modelIndex(i), "isValidIndex");
            check(board.cell(i) == (modelIndex(i) && (lights & bit(i))), "cell(index)");
            break;
        }
        case 1: {
            const std::int32_t x = consumeArgument(in);
            const std::int32_t y = consumeArgument(in);
            const bool valid = modelCoord(x, y);
            check(Board::isValidCoord(x, y) == valid, "isValidCoord");
            check(board.cell(x, y) == (valid && (lights & bit(x + std::int64_t{side} * y))), "cell(x, y)");
            break;
        }
        case 2: {
            const std::int32_t i = consumeArgument(in);
            const bool on = in.ConsumeBool();
            board.setCell(i, on);
            if (modelIndex(i))
                lights = on ? lights | bit(i) : lights & ~bit(i);
            break;
        }
        case 3: {
            const std::int32_t x = consumeArgument(in);
            const std::int32_t y = consumeArgument(in);
            const bool on = in.ConsumeBool();
            board.setCell(x, y, on);
            if (modelCoord(x, y)) {
                const Mask b = bit(x + std::int64_t{side} * y);
                lights = on ? lights | b : lights & ~b;
            }
            break;
        }
        case 4: {
            const std::int32_t i = consumeArgument(in);
            board.press(i);
            if (modelIndex(i))
                lights ^= oracle::pressMask(i);
            break;
        }
        case 5: {
            const std::int32_t x = consumeArgument(in);
            const std::int32_t y = consumeArgument(in);
            board.press(x, y);
            if (modelCoord(x, y))
                lights ^= oracle::pressMask(x + side * y);
            break;
        }
        case 6:
            board.setAllOn();
            lights = oracle::allCells;
            break;
        case 7:
            board.setAllOff();
            lights = 0;
            break;
        case 8:
            board = Board();
            lights = 0;
            break;
        case 9: {
            // A copy is a value of its own: changing the original leaves it alone.
            const Board copy = board;
            board.press(in.ConsumeIntegralInRange(0, cellCount - 1));
            checkBoard(copy, lights);
            board = copy;
            break;
        }
        case 10:
            list = consumeList(in);
            break;
        case 11:
            checkChasing(board, lights, list);
            break;
        case 12:
            check(isSolvable(board) == model().isSolvable(lights), "isSolvable: wrong verdict");
            break;
        case 13: {
            PressList values = consumeList(in);
            const PressList expected = oracle::oddValues(values);
            reducePresses(values);
            check(values == expected, "reducePresses: not the odd-count values, ascending");
            break;
        }
        default:
            checkMinimal(board, lights, list);
            break;
        }
        checkBoard(board, lights);
    }
    return 0;
}
