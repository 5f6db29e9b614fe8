// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// Speed of the puzzle core, each figure beside the bitmask oracle's on the same boards as
// the floor; the ratios close the output.

#include "masks.h"
#include "oracle.h"
#include "solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

using oracle::Mask;

struct BoardSet {
    std::vector<Mask> lights;
    std::vector<Board> boards;
    std::vector<PressList> chased; // the chaser's raw lists, for the solvable set
};

const oracle::Solver solver;
constexpr std::size_t setSize = 4096;
constexpr Mask boardCount = Mask{1} << oracle::cellCount;

void makeSets(BoardSet& solvable, BoardSet& unsolvable)
{
    std::mt19937 rng(5);
    while (solvable.lights.size() < setSize || unsolvable.lights.size() < setSize) {
        const Mask lights = static_cast<Mask>(rng()) & oracle::allCells;
        BoardSet& set = solver.isSolvable(lights) ? solvable : unsolvable;
        if (set.lights.size() < setSize) {
            set.lights.push_back(lights);
            set.boards.push_back(boardOf(lights));
        }
    }
    for (const Board& board : solvable.boards) {
        PressList presses;
        solveByChasing(board, presses);
        solvable.chased.push_back(presses);
    }
}

void chase(benchmark::State& state, const BoardSet* set)
{
    PressList presses;
    for (auto _ : state) {
        for (const Board& board : set->boards)
            benchmark::DoNotOptimize(solveByChasing(board, presses));
    }
    state.SetItemsProcessed(state.iterations() * set->boards.size());
}

void chaseFloor(benchmark::State& state, const BoardSet* set)
{
    for (auto _ : state) {
        for (Mask lights : set->lights)
            benchmark::DoNotOptimize(solver.isSolvable(lights) ? solver.solve(lights) : 0);
    }
    state.SetItemsProcessed(state.iterations() * set->lights.size());
}

void minimal(benchmark::State& state, const BoardSet* set)
{
    PressList solution;
    for (auto _ : state) {
        for (const Board& board : set->boards)
            benchmark::DoNotOptimize(solveMinimal(board, solution));
    }
    state.SetItemsProcessed(state.iterations() * set->boards.size());
}

void minimalFloor(benchmark::State& state, const BoardSet* set)
{
    for (auto _ : state) {
        for (Mask lights : set->lights)
            benchmark::DoNotOptimize(solver.isSolvable(lights) ? solver.solveMinimal(lights) : 0);
    }
    state.SetItemsProcessed(state.iterations() * set->lights.size());
}

// The copy into a list of ample capacity is part of the figure; it costs no allocation.
void reduce(benchmark::State& state, const BoardSet* set)
{
    PressList list;
    list.reserve(64);
    for (auto _ : state) {
        for (const PressList& presses : set->chased) {
            list.assign(presses.begin(), presses.end());
            reducePresses(list);
            benchmark::DoNotOptimize(list.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * set->chased.size());
}

void reduceFloor(benchmark::State& state, const BoardSet* set)
{
    for (auto _ : state) {
        for (const PressList& presses : set->chased) {
            Mask odd = 0;
            for (std::int32_t i : presses)
                odd ^= Mask{1} << i;
            benchmark::DoNotOptimize(odd);
        }
    }
    state.SetItemsProcessed(state.iterations() * set->chased.size());
}

// The processors that this process may run on (taskset, a container's cpuset), not all of the
// machine's, which hardware_concurrency counts; that, past the 1,024 that a cpu_set_t holds.
unsigned threadCount()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Every board once, shared out among the processors that it may use. The core's figure
// includes building each Board from its mask.
template <class Solve>
void sweep(benchmark::State& state, Solve solve)
{
    const unsigned n = threadCount();
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < n; ++t) {
            threads.emplace_back([t, n, &solve] {
                PressList solution;
                for (Mask lights = t; lights < boardCount; lights += n)
                    benchmark::DoNotOptimize(solve(lights, solution));
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * boardCount);
}

void sweepCore(benchmark::State& state)
{
    sweep(state, [](Mask lights, PressList& solution) {
        return solveMinimal(boardOf(lights), solution);
    });
}

void sweepFloor(benchmark::State& state)
{
    sweep(state, [](Mask lights, PressList&) {
        return solver.isSolvable(lights) ? solver.solveMinimal(lights) : 0;
    });
}

// Prints the usual table and remembers each run's time per iteration, so that every core
// figure can be set against its floor at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                names.push_back(run.benchmark_name());
                seconds[names.back()] = run.real_accumulated_time / run.iterations;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        const std::string core = "core/";
        std::printf("\nCore time / oracle floor time, same boards:\n");
        for (const std::string& name : names) {
            if (name.compare(0, core.size(), core) != 0)
                continue;
            const std::string what = name.substr(core.size());
            const auto floor = seconds.find("floor/" + what);
            if (floor != seconds.end())
                std::printf("  %-70s %8.1f\n", what.c_str(), seconds.at(name) / floor->second);
        }
    }

private:
    std::vector<std::string> names;
    std::map<std::string, double> seconds;
};

template <class Fn, class... Args>
std::array<benchmark::internal::Benchmark*, 2> registerPair(const std::string& what, Fn core,
                                                            Fn floor, Args... args)
{
    return {benchmark::RegisterBenchmark(("core/" + what).c_str(), core, args...),
            benchmark::RegisterBenchmark(("floor/" + what).c_str(), floor, args...)};
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BoardSet solvable, unsolvable;
    makeSets(solvable, unsolvable);
    const std::string boards = " boards (" + std::to_string(setSize) + ")";
    const std::pair<const char*, const BoardSet*> sets[] = {{"solvable", &solvable},
                                                            {"unsolvable", &unsolvable}};
    for (const auto& [name, set] : sets) {
        registerPair("solveByChasing/" + (name + boards), chase, chaseFloor, set);
        registerPair("solveMinimal/" + (name + boards), minimal, minimalFloor, set);
    }
    registerPair("reducePresses/raw lists of the solvable" + boards, reduce, reduceFloor,
                 &solvable);
    const std::string everyBoard =
        "solveMinimal/all 2^25 boards on " + std::to_string(threadCount()) + " threads";
    for (auto* once : registerPair(everyBoard, sweepCore, sweepFloor))
        once->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
