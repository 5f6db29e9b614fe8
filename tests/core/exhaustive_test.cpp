// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// The 2^25 boards, checked against the oracle on all cores.

#include "solver.h"
#include "masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using oracle::Mask;

// Natively every board is checked. The sanitizer build runs about four times slower and the
// Windows builds repeat the same work under Wine, so to keep the suite short there every fifth
// board stands in for the rest; an odd stride reaches every pattern of the low cells.
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
constexpr Mask stride = 5;
#else
// With a stride of 1 the run is complete, which the totals at the end of the test depend on.
constexpr Mask stride = 1;
#endif

// Every mask below this value is a board, from 0 (all off) to oracle::allCells.
constexpr Mask boardCount = Mask{1} << oracle::cellCount;

// The enumerators index the tallies and checkNames. checkCount must stay last, as it gives the
// size of those arrays.
enum Check {
    ChaseVerdict,
    IsSolvableVerdict,
    RawListSwitchesOff,
    RawListAtMost35,
    RawListEmptyOnlyWhenAllOff,
    RawListIsTheSetWithoutCells0And2,
    RawListIsTheChasersInOrder,
    MinimalVerdict,
    MinimalAscendingWithoutRepeats,
    MinimalSwitchesOff,
    MinimalIsShortest,
    MinimalIsLowestNumberedOfTheShortest,
    FailureKeepsList,
    BoardUnchanged,
    checkCount
};

// In the order of Check: a text out of place would report a failure under the wrong name, and one
// left out would leave a null pointer at the end.
const char* const checkNames[checkCount] = {
    "solveByChasing's verdict matches the oracle",
    "isSolvable's verdict matches the oracle",
    "the raw list switches the board off",
    "the raw list has at most 35 entries",
    "the raw list is empty only for the all-off board",
    "the raw list presses, by parity, the press set that leaves cells 0 and 2 alone",
    "the raw list holds the chaser's presses in the order made",
    "solveMinimal's verdict matches the oracle",
    "the minimal list is ascending without repeats",
    "the minimal list switches the board off",
    "the minimal list is as short as the shortest press set",
    "the minimal list is the lowest-numbered of the shortest candidates",
    "a failed solve keeps the caller's list",
    "the board passed in is unchanged",
};

// One per thread, each on its own cache lines.
struct alignas(64) Tally {
    std::array<std::uint64_t, checkCount> failures{};
    // Means something only where failures is not zero, because 0 is itself a board.
    std::array<Mask, checkCount> firstFailure{};
    // Counts the boards that solveByChasing calls solvable, not the oracle's verdicts.
    std::uint64_t solvable = 0;
    // One slot for each length from 0 to 25 presses.
    std::array<std::uint64_t, 26> byMinimalLength{};

    void expect(bool ok, Check check, Mask lights)
    {
        // Only the first failure is stored. A thread takes its blocks in ascending order and walks
        // each one upwards, so that is also the lowest failing board the thread saw.
        if (!ok && failures[check]++ == 0)
            firstFailure[check] = lights;
    }

    void add(const Tally& other)
    {
        for (int c = 0; c < checkCount; ++c) {
            // Must be worked out before the counts are added below, since a zero count is what
            // marks firstFailure as unset. The lower board wins, so the result does not depend on
            // which thread met it.
            const bool earlier = failures[c] == 0 || other.firstFailure[c] < firstFailure[c];
            if (other.failures[c] != 0 && earlier)
                firstFailure[c] = other.firstFailure[c];
            failures[c] += other.failures[c];
        }
        solvable += other.solvable;
        for (std::size_t n = 0; n < byMinimalLength.size(); ++n)
            byMinimalLength[n] += other.byMinimalLength[n];
    }
};

// The cells of a list that must be ascending without repeats, or nothing if it is not.
bool ascendingCells(const PressList& cells, Mask& set)
{
    set = 0;
    // Starting at -1 lets cell 0 through and refuses negative values with the same comparison that
    // refuses repeats.
    std::int32_t previous = -1;
    for (std::int32_t i : cells) {
        // Checked before the shift, which keeps the shift count below 25.
        if (i <= previous || i >= oracle::cellCount)
            return false;
        set |= Mask{1} << i;
        previous = i;
    }
    return true;
}

// Pairs cancel: {3, 3, 5} leaves only bit 5. The values must be valid shift counts, so the caller
// first makes sure that all are on the board.
Mask parityOf(const PressList& presses)
{
    Mask set = 0;
    for (std::int32_t i : presses)
        set ^= Mask{1} << i;
    return set;
}

void checkBoard(const oracle::Solver& solver, Mask lights, const PressList& prior, PressList& list,
                Tally& t)
{
    const Board board = boardOf(lights);
    const bool solvable = solver.isSolvable(lights);

    // The list is reused from board to board, so it is refilled before each solver; otherwise a
    // failure could not be compared with prior.
    list = prior;
    const bool chased = solveByChasing(board, list);
    t.expect(chased == solvable, ChaseVerdict, lights);
    t.solvable += chased;
    if (chased) {
        Mask after = 0;
        const bool onBoard = pressAll(lights, list, after);
        // pressAll leaves after at 0 when it meets a cell off the board, so after == 0 proves
        // nothing without onBoard.
        t.expect(onBoard && after == 0, RawListSwitchesOff, lights);
        t.expect(list.size() <= 35, RawListAtMost35, lights);
        t.expect(list.empty() == (lights == 0), RawListEmptyOnlyWhenAllOff, lights);
        // The order of the conditions matters: parityOf needs cells on the board, and solve has a
        // meaning only for a solvable one.
        t.expect(onBoard && solvable && parityOf(list) == solver.solve(lights),
                 RawListIsTheSetWithoutCells0And2, lights);
        const oracle::Chase expected = oracle::chase(lights);
        // With both ends given, std::equal also compares the lengths, so a list cut short or
        // running on fails.
        t.expect(std::equal(list.begin(), list.end(), expected.presses.begin(),
                            expected.presses.begin() + expected.count),
                 RawListIsTheChasersInOrder, lights);
    } else {
        t.expect(list == prior, FailureKeepsList, lights);
    }
    t.expect(isSolvable(board) == solvable, IsSolvableVerdict, lights);

    list = prior;
    const bool minimal = solveMinimal(board, list);
    t.expect(minimal == solvable, MinimalVerdict, lights);
    if (minimal) {
        Mask set = 0;
        const bool ascending = ascendingCells(list, set);
        t.expect(ascending, MinimalAscendingWithoutRepeats, lights);
        // Presses that turn a dark board into lights also turn lights dark, so comparing the
        // effect with the board is enough.
        t.expect(ascending && oracle::effect(set) == lights, MinimalSwitchesOff, lights);
        if (solvable) {
            const Mask expected = solver.solveMinimal(lights);
            t.expect(list.size() == static_cast<std::size_t>(oracle::popcount(expected)),
                     MinimalIsShortest, lights);
            t.expect(set == expected, MinimalIsLowestNumberedOfTheShortest, lights);
        }
        // The clamp keeps an overlong list from writing past the array. Such a list has already
        // failed the ascending check, as only 25 distinct cells exist.
        ++t.byMinimalLength[std::min<std::size_t>(list.size(), t.byMinimalLength.size() - 1)];
    } else {
        t.expect(list == prior, FailureKeepsList, lights);
    }

    t.expect(lightsOf(board) == lights, BoardUnchanged, lights);
}

TEST(EveryBoard, SolversAgreeWithTheOracle)
{
    const oracle::Solver solver;
    // 16384 boards a block with either stride. Being a multiple of stride, it also keeps the start
    // of each block on the stride.
    constexpr Mask blockSize = stride << 14;
    std::atomic<Mask> nextBlock{0};

    // hardware_concurrency may return 0 when the count is unknown; one thread must still run.
    const unsigned threadCount = std::max(1u, std::thread::hardware_concurrency());
    // Sized before the threads start and not resized afterwards, because each thread holds a
    // reference to its element.
    std::vector<Tally> tallies(threadCount);
    std::vector<std::thread> threads;
    for (Tally& tally : tallies) {
        threads.emplace_back([&solver, &nextBlock, &tally] {
            // Unsorted, with a repeat and a value off the board, so that sorting, reducing or
            // clearing the list on failure shows.
            const PressList prior = {-3, 24, 24, 0};
            PressList list;
            // fetch_add hands out each start once, so no board is checked twice and the threads
            // need no other lock. A thread stops at its first start past the end.
            for (Mask start; (start = nextBlock.fetch_add(blockSize)) < boardCount;) {
                const Mask end = std::min(start + blockSize, boardCount);
                for (Mask lights = start; lights < end; lights += stride)
                    checkBoard(solver, lights, prior, list, tally);
            }
        });
    }
    // The tallies may be read only once every thread has finished.
    for (std::thread& thread : threads)
        thread.join();

    Tally total;
    for (const Tally& tally : tallies)
        total.add(tally);
    for (int c = 0; c < checkCount; ++c) {
        EXPECT_EQ(total.failures[c], 0u)
            << checkNames[c] << ": fails first on board 0x" << std::hex << total.firstFailure[c];
    }
    if constexpr (stride == 1) {
        // 2^23, a quarter of all boards: the press matrix has rank 23.
        EXPECT_EQ(total.solvable, 8388608u);
        // Entry n is the number of boards whose shortest solution has n presses: 1 with none, 25
        // with one, 300 with two. The slots not listed are zero, so no board needs more than 15.
        // The entries add up to the solvable total above.
        const std::array<std::uint64_t, 26> expectedLengths = {
            1, 25, 300, 2300, 12650, 53130, 176176, 467104, 982335, 1596279, 1935294, 1684446,
            1004934, 383670, 82614, 7350};
        EXPECT_EQ(total.byMinimalLength, expectedLengths);
    }
}

} // namespace
