// Drives the puzzle core through arbitrary sequences of calls and checks each step against a
// bitmask model of the board and a GF(2) solution of the puzzle written here.
#include "board.h"
#include "solver.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Mask = std::uint32_t; // bit i: cell i is on (or is pressed)

constexpr int side = 5;
constexpr int cellCount = side * side;
constexpr Mask allCells = (Mask{1} << cellCount) - 1;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "core_fuzz: %s\n", what);
        std::abort();
    }
}

int popcount(Mask m)
{
    return static_cast<int>(std::bitset<cellCount>(m).count());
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

Mask pressMask(int index)
{
    const Mask b = bit(index);
    Mask m = b | (b << side) | (b >> side);
    if (index % side != 0)
        m |= b >> 1;
    if (index % side != side - 1)
        m |= b << 1;
    return m & allCells;
}

// Lights that pressing every listed cell once per occurrence toggles.
Mask effectOf(const PressList& presses)
{
    Mask lights = 0;
    for (std::int32_t p : presses) {
        check(modelIndex(p), "a solver list names no cell");
        lights ^= pressMask(p);
    }
    return lights;
}

PressList ascendingCells(Mask m)
{
    PressList cells;
    for (int i = 0; i < cellCount; ++i) {
        if (m & bit(i))
            cells.push_back(i);
    }
    return cells;
}

// The equations "presses x switch lights b off", brought to reduced row echelon form once;
// every later solve is a parity per row.
class Gf2Solver {
public:
    Gf2Solver()
    {
        std::array<Mask, cellCount> coef{};
        std::array<Mask, cellCount> comb{};
        for (int row = 0; row < cellCount; ++row) {
            for (int col = 0; col < cellCount; ++col) {
                if (pressMask(col) & bit(row))
                    coef[row] |= bit(col);
            }
            comb[row] = bit(row);
        }
        std::vector<int> pivotCols;
        int rank = 0;
        for (int col = 0; col < cellCount; ++col) {
            int pivot = rank;
            while (pivot < cellCount && !(coef[pivot] & bit(col)))
                ++pivot;
            if (pivot == cellCount) {
                freeCols.push_back(col);
                continue;
            }
            std::swap(coef[pivot], coef[rank]);
            std::swap(comb[pivot], comb[rank]);
            for (int r = 0; r < cellCount; ++r) {
                if (r != rank && (coef[r] & bit(col))) {
                    coef[r] ^= coef[rank];
                    comb[r] ^= comb[rank];
                }
            }
            pivotCols.push_back(col);
            ++rank;
        }
        for (int r = 0; r < rank; ++r)
            pivots.push_back({pivotCols[r], coef[r], comb[r]});
        for (int r = rank; r < cellCount; ++r)
            consistency.push_back(comb[r]);
        for (int f : freeCols) {
            Mask quiet = bit(f);
            for (const Pivot& p : pivots) {
                if (p.coef & bit(f))
                    quiet |= bit(p.col);
            }
            nullSpace.push_back(quiet);
        }
    }

    bool solvable(Mask lights) const
    {
        for (Mask c : consistency) {
            if (popcount(c & lights) % 2 != 0)
                return false;
        }
        return true;
    }

    // The fewest presses of the board's press sets; the board must be solvable.
    int shortest(Mask lights) const
    {
        Mask particular = 0;
        for (const Pivot& p : pivots) {
            if (popcount(p.comb & lights) % 2 != 0)
                particular |= bit(p.col);
        }
        int best = cellCount + 1;
        for (Mask pick = 0; pick < (Mask{1} << nullSpace.size()); ++pick) {
            Mask set = particular;
            for (std::size_t k = 0; k < nullSpace.size(); ++k) {
                if (pick & bit(static_cast<std::int64_t>(k)))
                    set ^= nullSpace[k];
            }
            check(effectOf(ascendingCells(set)) == lights, "GF(2) model: press set misses");
            best = std::min(best, popcount(set));
        }
        return best;
    }

    struct Pivot {
        int col;
        Mask coef; // the pivot column and the free columns left in this row
        Mask comb; // which lights sum to this row's right-hand side
    };
    std::vector<Pivot> pivots;
    std::vector<int> freeCols;
    std::vector<Mask> consistency;
    std::vector<Mask> nullSpace;
};

// Quiet patterns in the order in which the candidates are compared, from their shapes.
std::array<Mask, 3> quietPatterns()
{
    Mask rowsTop = 0; // columns 0, 2, 4 of rows 0, 1, 3, 4
    Mask rowsMid = 0; // columns 0, 1, 3, 4 of rows 0, 2, 4
    for (int i = 0; i < cellCount; ++i) {
        const int x = i % side;
        const int y = i / side;
        if (x % 2 == 0 && y != 2)
            rowsTop |= bit(i);
        if (x != 2 && y % 2 == 0)
            rowsMid |= bit(i);
    }
    return {rowsTop, rowsMid, rowsTop ^ rowsMid};
}

const Gf2Solver& gf2()
{
    static const Gf2Solver solver = [] {
        Gf2Solver s;
        check(s.nullSpace.size() == 2, "GF(2) model: the 5x5 puzzle has two free columns");
        const std::array<Mask, 3> q = quietPatterns();
        const Mask n0 = s.nullSpace[0], n1 = s.nullSpace[1];
        for (Mask m : {n0, n1, n0 ^ n1}) {
            check(std::count(q.begin(), q.end(), m) == 1, "GF(2) model: quiet patterns differ");
            check(effectOf(ascendingCells(m)) == 0, "GF(2) model: a quiet pattern changes lights");
        }
        return s;
    }();
    return solver;
}

struct Chase {
    PressList presses;
    bool cleared;
};

// The light-chasing solver's pressing order, on masks.
Chase chaseModel(Mask lights)
{
    Chase out;
    auto pressAt = [&](int index) {
        lights ^= pressMask(index);
        out.presses.push_back(index);
    };
    auto chasePass = [&] {
        for (int i = 0; i < cellCount - side; ++i) {
            if (lights & bit(i))
                pressAt(i + side);
        }
    };
    chasePass();
    if (lights & bit(20)) {
        pressAt(3);
        pressAt(4);
    }
    if (lights & bit(21)) {
        pressAt(1);
        pressAt(4);
    }
    if (lights & bit(22))
        pressAt(3);
    chasePass();
    out.cleared = lights == 0;
    return out;
}

PressList reduceModel(const PressList& values)
{
    PressList odd;
    for (std::int32_t v : values) {
        const bool oddCount = std::count(values.begin(), values.end(), v) % 2 != 0;
        if (oddCount && std::find(odd.begin(), odd.end(), v) == odd.end())
            odd.push_back(v);
    }
    std::sort(odd.begin(), odd.end());
    return odd;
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
    check(solved == gf2().solvable(lights), "solveByChasing: wrong verdict");
    if (!solved) {
        check(list == before, "solveByChasing: a failure changed the list");
        return;
    }
    const Chase expected = chaseModel(lights);
    check(expected.cleared, "chase model: a solvable board stays lit");
    check(list == expected.presses, "solveByChasing: raw list differs from the pressing order");
    check(effectOf(list) == lights, "solveByChasing: the list leaves lights on");
    check(list.size() <= 35, "solveByChasing: more than 35 presses");
    check(list.empty() == (lights == 0), "solveByChasing: empty list for a lit board");
}

void checkMinimal(const Board& board, Mask lights, PressList& list)
{
    const PressList before = list;
    const bool solved = solveMinimal(board, list);
    check(solved == gf2().solvable(lights), "solveMinimal: wrong verdict");
    if (!solved) {
        check(list == before, "solveMinimal: a failure changed the list");
        return;
    }
    check(effectOf(list) == lights, "solveMinimal: the solution leaves lights on");
    check(static_cast<int>(list.size()) == gf2().shortest(lights), "solveMinimal: not the shortest");

    Mask candidate0 = 0; // the chaser's list, reduced
    for (std::int32_t p : chaseModel(lights).presses)
        candidate0 ^= bit(p);
    Mask best = candidate0;
    for (Mask quiet : quietPatterns()) {
        if (popcount(candidate0 ^ quiet) < popcount(best))
            best = candidate0 ^ quiet;
    }
    check(list == ascendingCells(best), "solveMinimal: not the lowest-numbered shortest candidate");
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
                lights ^= pressMask(i);
            break;
        }
        case 5: {
            const std::int32_t x = consumeArgument(in);
            const std::int32_t y = consumeArgument(in);
            board.press(x, y);
            if (modelCoord(x, y))
                lights ^= pressMask(x + side * y);
            break;
        }
        case 6:
            board.setAllOn();
            lights = allCells;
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
            check(isSolvable(board) == gf2().solvable(lights), "isSolvable: wrong verdict");
            break;
        case 13: {
            PressList values = consumeList(in);
            const PressList expected = reduceModel(values);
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
