// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// An independent model of the puzzle over GF(2): a board or a press set is a 25-bit mask,
// bit i standing for cell i. It shares no code with the core, so tests can check the core
// against it and benchmarks can use it as a speed floor.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace oracle {

using Mask = std::uint32_t;

constexpr int side = 5;
constexpr int cellCount = side * side;
constexpr Mask allCells = (Mask{1} << cellCount) - 1;

constexpr Mask bit(int x, int y)
{
    return (x >= 0 && x < side && y >= 0 && y < side) ? Mask{1} << (x + side * y) : 0;
}

// The cells that a press at cell i toggles.
constexpr Mask pressMask(int i)
{
    const int x = i % side;
    const int y = i / side;
    return bit(x, y) | bit(x - 1, y) | bit(x + 1, y) | bit(x, y - 1) | bit(x, y + 1);
}

// What pressing every cell of `presses` does to the lights.
constexpr Mask effect(Mask presses)
{
    Mask lights = 0;
    for (int i = 0; i < cellCount; ++i) {
        if (presses >> i & 1)
            lights ^= pressMask(i);
    }
    return lights;
}

constexpr Mask cellsAt(Mask columns, Mask rows)
{
    Mask m = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if ((columns >> x & 1) && (rows >> y & 1))
                m |= bit(x, y);
        }
    }
    return m;
}

// The press sets that change nothing, numbered as the minimal search numbers its candidates:
// quiet[k] turns candidate 0 into candidate k.
constexpr Mask quiet1 = cellsAt(0b10101, 0b11011);
constexpr Mask quiet2 = cellsAt(0b11011, 0b10101);
constexpr std::array<Mask, 4> quiet = {0, quiet1, quiet2, quiet1 ^ quiet2};
static_assert(effect(quiet1) == 0 && effect(quiet2) == 0 && quiet1 != quiet2);

// The press matrix in reduced row echelon form, by Gauss-Jordan elimination column by column.
struct Elimination {
    struct Row {
        Mask presses; // which presses this equation involves
        Mask lights;  // which lights of the board its right-hand side adds up
    };
    std::array<Row, cellCount> rows{};
    std::array<int, cellCount> pivotCell{}; // the first rank, ascending; the rest are free
    int rank = 0;
};

constexpr Elimination eliminate()
{
    Elimination e;
    auto& rows = e.rows;
    for (int i = 0; i < cellCount; ++i)
        rows[i] = {pressMask(i), Mask{1} << i};
    for (int c = 0; c < cellCount; ++c) {
        int r = e.rank;
        while (r < cellCount && !(rows[r].presses >> c & 1))
            ++r;
        if (r == cellCount)
            continue;
        const Elimination::Row pivot = rows[r];
        rows[r] = rows[e.rank];
        rows[e.rank] = pivot;
        for (int o = 0; o < cellCount; ++o) {
            if (o != e.rank && (rows[o].presses >> c & 1)) {
                rows[o].presses ^= pivot.presses;
                rows[o].lights ^= pivot.lights;
            }
        }
        e.pivotCell[e.rank++] = c;
    }
    return e;
}

inline constexpr Elimination elimination = eliminate();
static_assert(cellCount - elimination.rank == 2, "two free presses");

// Whether the press sets that change nothing are exactly those of quiet. The reduced rows
// give the null space one basis set per free cell f: f pressed, and each pivot press whose
// row involves f. Each basis set holds a free cell that the other lacks, so the three
// non-zero sets they span differ, and all three being among quiet[1..3] settles it.
constexpr bool nullSpaceIsQuiet()
{
    std::array<Mask, 2> basis{};
    int found = 0;
    for (int c = 0, r = 0; c < cellCount; ++c) {
        if (r < elimination.rank && elimination.pivotCell[r] == c) {
            ++r;
            continue;
        }
        Mask m = Mask{1} << c;
        for (int p = 0; p < elimination.rank; ++p) {
            if (elimination.rows[p].presses >> c & 1)
                m |= Mask{1} << elimination.pivotCell[p];
        }
        basis[found++] = m;
    }
    const auto isQuiet = [](Mask m) { return m == quiet[1] || m == quiet[2] || m == quiet[3]; };
    return isQuiet(basis[0]) && isQuiet(basis[1]) && isQuiet(basis[0] ^ basis[1]);
}
static_assert(nullSpaceIsQuiet(), "the null space is {0, quiet1, quiet2, quiet1 ^ quiet2}");

// Bit counting in a few arithmetic steps, so that no call into the runtime slows the floor.
constexpr int popcount(Mask m)
{
    m = m - (m >> 1 & 0x55555555);
    m = (m & 0x33333333) + (m >> 2 & 0x33333333);
    m = (m + (m >> 4)) & 0x0f0f0f0f;
    return static_cast<int>((m * 0x01010101) >> 24);
}

constexpr bool parity(Mask m)
{
    m ^= m >> 16;
    m ^= m >> 8;
    m ^= m >> 4;
    return (0x6996u >> (m & 0xf) & 1) != 0; // 0x6996: bit n is the parity of n
}

// The light chaser's presses in the order made: below every lit cell of rows 0 to 3, in
// index order; then top-row presses for what that left at cells 20, 21 and 22; then the
// first pass again. A press below a cell changes no later cell of its row, and top-row
// presses no bottom-row cell, so each decision can read the lights as they stand.
struct Chase {
    std::array<std::int32_t, 2 * (cellCount - side) + 5> presses{};
    int count = 0;
};

inline Chase chase(Mask lights)
{
    Chase c;
    const auto press = [&](int i) {
        lights ^= pressMask(i);
        c.presses[c.count++] = i;
    };
    const auto passDown = [&] {
        for (int i = 0; i < cellCount - side; ++i) {
            if (lights >> i & 1)
                press(i + side);
        }
    };
    passDown();
    if (lights >> 20 & 1) {
        press(3);
        press(4);
    }
    if (lights >> 21 & 1) {
        press(1);
        press(4);
    }
    if (lights >> 22 & 1)
        press(3);
    passDown();
    return c;
}

// Solves by a linear map taken from the elimination. Among a board's four press sets it
// yields the one that presses neither cell 0 nor cell 2: the light chaser never presses
// those two (its passes press rows 1 to 4 only, its bottom-row rule cells 1, 3 and 4 only),
// and the four sets differ there in all four ways.
class Solver {
public:
    Solver()
    {
        const auto& rows = elimination.rows;
        const int rank = elimination.rank;
        for (int r = rank; r < cellCount; ++r)
            conditions[r - rank] = rows[r].lights;

        // With every free press left out, the press at pivotCell[r] is the parity of the
        // board's lights under rows[r].lights; column i below is light i's share of that.
        std::array<Mask, cellCount> column{};
        for (int r = 0; r < rank; ++r) {
            for (int i = 0; i < cellCount; ++i) {
                if (rows[r].lights >> i & 1)
                    column[i] |= Mask{1} << elimination.pivotCell[r];
            }
        }
        for (Mask& col : column) {
            if (col & 1)
                col ^= quiet[2];
            if (col >> 2 & 1)
                col ^= quiet[3];
        }
        for (int chunk = 0; chunk < 4; ++chunk) {
            for (Mask byte = 0; byte < 256; ++byte) {
                Mask sum = 0;
                for (int b = 0; b < 8 && chunk * 8 + b < cellCount; ++b) {
                    if (byte >> b & 1)
                        sum ^= column[chunk * 8 + b];
                }
                table[chunk][byte] = sum;
            }
        }
    }

    bool isSolvable(Mask lights) const
    {
        return !parity(lights & conditions[0]) && !parity(lights & conditions[1]);
    }

    // For a solvable board: the press set that switches it off and avoids cells 0 and 2.
    Mask solve(Mask lights) const
    {
        return table[0][lights & 0xff] ^ table[1][lights >> 8 & 0xff]
            ^ table[2][lights >> 16 & 0xff] ^ table[3][lights >> 24];
    }

    // For a solvable board: the shortest of its four press sets, the lowest k on a tie.
    Mask solveMinimal(Mask lights) const
    {
        const Mask base = solve(lights);
        Mask best = base;
        for (int k = 1; k < 4; ++k) {
            const Mask candidate = base ^ quiet[k];
            if (popcount(candidate) < popcount(best))
                best = candidate;
        }
        return best;
    }

private:
    std::array<Mask, 2> conditions{};
    std::array<std::array<Mask, 256>, 4> table{};
};

// The values that occur an odd number of times, once each and ascending: what is left of a
// list of presses once the presses of a cell cancel in pairs. Counted value by value.
inline std::vector<std::int32_t> oddValues(const std::vector<std::int32_t>& values)
{
    std::map<std::int32_t, int> counts;
    for (std::int32_t v : values)
        ++counts[v];
    std::vector<std::int32_t> odd;
    for (const auto& [value, count] : counts) {
        if (count % 2 != 0)
            odd.push_back(value);
    }
    return odd;
}

} // namespace oracle
