// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver.h"
#include "masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The listed cells must be on the board, as maskOf shifts by each value without checking it.
Board boardWith(const PressList& lit)
{
    return boardOf(maskOf(lit));
}

Board allOn()
{
    Board board;
    board.setAllOn();
    return board;
}

// Lists a caller might hold before a call: empty, short, repeating, out of range, long.
std::vector<PressList> priorLists()
{
    PressList longList(1000);
    // Values from -30 to 30, starting -30, 20, 9. As 61 is prime, all 61 values appear before the
    // first repeat, and 1000 entries repeat each of them many times.
    for (std::size_t i = 0; i < longList.size(); ++i)
        longList[i] = static_cast<std::int32_t>(i * 7919 % 61) - 30;
    return {{}, {7}, {24, 0}, {5, 5, 5}, {-1, INT32_MIN, INT32_MAX, 99, 3}, longList};
}

// One row of a table: name labels a failure, and presses is the exact list expected, order and
// repeats included.
struct SolveCase {
    const char* name;
    Board board;
    PressList presses;
};

TEST(SolveByChasing, GivesTheChasersPressesInOrderWithRepeats)
{
    // In "centre", pass one presses 17 for cell 12, then 21, 22 and 23 for the cells 16, 17 and 18
    // that this lit. Cells 20 and 24 stay lit, and 20 calls for 3 and 4. The second pass makes the
    // rest, pressing 17 and 21 again.
    const SolveCase cases[] = {
        {"all off", Board(), {}},
        {"all on", allOn(),
         {5, 6, 7, 8, 9, 10, 14, 15, 16, 18, 19, 21, 22, 23,
          3, 4, 7, 11, 12, 14, 15, 17, 19, 20, 21}},
        {"centre", boardWith({12}), {17, 21, 22, 23, 3, 4, 7, 11, 12, 14, 15, 17, 19, 20, 21}},
        {"press at 12", boardWith({7, 11, 12, 13, 17}), {12}},
        {"press at 24", boardWith({19, 23, 24}), {24}},
        {"press at 0", boardWith({0, 1, 5}),
         {5, 6, 10, 12, 16, 17, 18, 24, 1, 4, 3, 5, 6, 11, 12, 13, 14, 16, 17, 18, 20, 21, 23}},
        {"20 21 23 24", boardWith({20, 21, 23, 24}), {3, 4, 1, 4, 5, 6, 8, 9, 11, 13, 21, 23}},
        {"20 21 22", boardWith({20, 21, 22}), {3, 4, 1, 4, 3, 5, 6, 7, 13, 15, 16, 18, 19, 23}},
    };
    for (const SolveCase& c : cases) {
        // The result must not depend on what the list held: a solver that appended to it would
        // pass only with the empty one.
        for (const PressList& prior : priorLists()) {
            PressList presses = prior;
            EXPECT_TRUE(solveByChasing(c.board, presses)) << c.name;
            EXPECT_EQ(presses, c.presses) << c.name << ", list held " << prior.size();
        }
        EXPECT_TRUE(isSolvable(c.board)) << c.name;
    }
}

TEST(SolveByChasing, SingleLightIsSolvableOnlyAtTheCentreAndTheInnerCorners)
{
    for (int i = 0; i < 25; ++i) {
        // A board is solvable when it shares an even number of lights with each quiet press set. A
        // single light therefore has to lie outside both quiet1 and quiet2, which leaves only
        // these five cells.
        const bool solvable = i == 6 || i == 8 || i == 12 || i == 16 || i == 18;
        PressList presses = {4, 1};
        EXPECT_EQ(solveByChasing(boardWith({i}), presses), solvable) << "cell " << i;
        EXPECT_EQ(isSolvable(boardWith({i})), solvable) << "cell " << i;
        if (!solvable) {
            EXPECT_EQ(presses, (PressList{4, 1})) << "cell " << i;
        }
    }
}

TEST(Solvers, FailureKeepsTheCallersList)
{
    // The all-on board is solvable and cell 0 alone is not, so the two combined cannot be.
    Board allButCorner = allOn();
    allButCorner.setCell(0, false);
    // The boards break the two parity conditions in different ways: cell 2 lies only in quiet1, 23
    // only in quiet2, and 0 and 24 in both. For 23 and 24 together, quiet2 counts two lights and
    // passes, while quiet1 counts one and fails.
    const Board unsolvable[] = {boardWith({0}),  boardWith({2}),      boardWith({23}),
                                boardWith({24}), boardWith({23, 24}), allButCorner};
    for (const Board& board : unsolvable) {
        SCOPED_TRACE(testing::Message() << "board 0x" << std::hex << lightsOf(board));
        EXPECT_FALSE(isSolvable(board));
        for (const PressList& prior : priorLists()) {
            PressList chased = prior;
            EXPECT_FALSE(solveByChasing(board, chased));
            EXPECT_EQ(chased, prior) << "solveByChasing";
            PressList minimal = prior;
            EXPECT_FALSE(solveMinimal(board, minimal));
            EXPECT_EQ(minimal, prior) << "solveMinimal";
        }
    }
}

TEST(SolveMinimal, GivesTheShortestCandidateLowestNumberedOnATie)
{
    // "1 3" is a tie: its candidates 0 to 3 have 15, 11, 15 and 11 presses, and candidate 1, the
    // one listed, must win over candidate 3.
    const SolveCase cases[] = {
        {"all off", Board(), {}},
        {"all on", allOn(), {3, 4, 5, 6, 8, 9, 10, 11, 12, 16, 17, 18, 20, 22, 23}},
        {"0 3 6 7", boardWith({0, 3, 6, 7}), {1, 2}},
        {"1 13", boardWith({1, 13}), {2, 3, 4, 8}},
        {"1 3", boardWith({1, 3}), {0, 1, 2, 10, 11, 12, 16, 18, 22, 23, 24}},
        {"0 2 3", boardWith({0, 2, 3}), {0, 6, 7, 8, 12, 14, 18, 19, 24}},
        {"press at 0", boardWith({0, 1, 5}), {0}},
        {"press at 12", boardWith({7, 11, 12, 13, 17}), {12}},
        {"centre", boardWith({12}), {3, 4, 7, 11, 12, 14, 15, 19, 20, 22, 23}},
    };
    for (const SolveCase& c : cases) {
        for (const PressList& prior : priorLists()) {
            PressList solution = prior;
            EXPECT_TRUE(solveMinimal(c.board, solution)) << c.name;
            EXPECT_EQ(solution, c.presses) << c.name << ", list held " << prior.size();
        }
    }
}

TEST(ReducePresses, KeepsOddlyRepeatedValuesAscending)
{
    // Values need not be cells: negatives, 25 and the ends of the int32 range are kept or
    // cancelled by count alone. In the sixth case INT32_MAX occurs three times and stays, while
    // INT32_MIN occurs twice and goes.
    const struct {
        PressList in, out;
    } cases[] = {
        {{5, 3, 5, 5}, {3, 5}},
        {{24, 0, 24, 7}, {0, 7}},
        {{3, 3}, {}},
        {{}, {}},
        {{-1, 0}, {-1, 0}},
        {{INT32_MAX, INT32_MIN, -5, INT32_MAX, INT32_MIN, INT32_MAX}, {-5, INT32_MAX}},
        {{25, 25, 25, -25, 1000}, {-25, 25, 1000}},
    };
    for (const auto& c : cases) {
        PressList list = c.in;
        reducePresses(list);
        EXPECT_EQ(list, c.out) << testing::PrintToString(c.in);
    }
}

TEST(ReducePresses, MatchesAnIndependentCountOnArbitraryValues)
{
    // The fixed seed gives the same lists on every run, so a round number in a failure can be
    // reproduced. Plain remainders are used since the standard distributions may differ between
    // libraries.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 2000; ++round) {
        // A small pool makes repeats, and so cancellations, common.
        PressList pool = {INT32_MIN, INT32_MAX, -1, 0, 24, 25};
        // The cast spreads the generator's 32-bit values over negative and positive numbers alike.
        for (int i = 0; i < 6; ++i)
            pool.push_back(static_cast<std::int32_t>(rng()));
        // 0 to 63 entries drawn from a pool of 12 values, so the empty list comes up too.
        PressList list(rng() % 64);
        for (std::int32_t& value : list)
            value = pool[rng() % pool.size()];
        // Taken before the call, because reducePresses changes the list in place.
        const PressList expected = oracle::oddValues(list);
        reducePresses(list);
        ASSERT_EQ(list, expected) << "round " << round;
    }
}

} // namespace
