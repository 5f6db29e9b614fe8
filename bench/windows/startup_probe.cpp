// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// Starts GUI programs as a user would and measures, from outside, how long each takes from
// process start to the end of its first WM_PAINT, and its working set once started and idle.
//
//   startup_probe RUNS FLOOR PROGRAM...
//
// FLOOR is the floor program: every figure is also given as a ratio to it. The programs run
// in turn, RUNS rounds, so that drift of the machine falls on all of them alike.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stats.h"

namespace {

struct Program {
    std::string path;
    std::vector<double> startupMs;
    std::vector<double> peakWorkingSetKb;
    int polledRuns = 0;
    int failures = 0;
};

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK matchProcess(HWND hwnd, LPARAM lParam)
{
    Search* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    // Wine gives a process hidden windows of its own (IME); the main window is the visible one.
    if (owner == search->processId && IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND visibleWindowOf(DWORD processId)
{
    Search search = {processId, nullptr};
    EnumWindows(matchProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool launch(const std::string& commandLine, PROCESS_INFORMATION& process)
{
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process) != FALSE;
}

void finish(PROCESS_INFORMATION& process)
{
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// A process is idle once its thread waits for input with nothing queued, and a pending
// WM_PAINT counts as queued: WaitForInputIdle returns after the first paint, without the
// probe asking the server anything meanwhile (polling from the start slowed the programs'
// start by a fifth). It is checked, not trusted: a window that is visible and has no update
// region left has been through BeginPaint, and its thread answers a sent message only once
// it is back in its message loop, so when WM_NULL comes back that WM_PAINT has ended.
// Until both hold, the probe polls. `polled` tells whether it had to.
bool waitForFirstPaint(const PROCESS_INFORMATION& process, HWND& hwnd, bool& polled)
{
    WaitForInputIdle(process.hProcess, 10000);
    polled = false;
    const DWORD deadline = GetTickCount() + 10000;
    while (GetTickCount() < deadline) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            return false;
        if (!hwnd)
            hwnd = visibleWindowOf(process.dwProcessId);
        if (hwnd && !GetUpdateRect(hwnd, nullptr, FALSE)) {
            DWORD_PTR result;
            return SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
        }
        polled = true;
        Sleep(1);
    }
    return false;
}

bool closeAndCheckExit(const PROCESS_INFORMATION& process, HWND hwnd)
{
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        return false;
    }
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    return code == 0;
}

void measure(Program& program, double usPerTick)
{
    PROCESS_INFORMATION process;
    const long long start = ticksNow();
    if (!launch("\"" + program.path + "\"", process)) {
        ++program.failures;
        return;
    }
    HWND hwnd = nullptr;
    bool polled = false;
    const bool painted = waitForFirstPaint(process, hwnd, polled);
    program.polledRuns += polled;
    const long long paintedAt = ticksNow();
    if (painted) {
        program.startupMs.push_back(static_cast<double>(paintedAt - start) * usPerTick / 1000.0);
        // Idle for a moment, as a started program waiting for its user.
        Sleep(300);
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters))
            program.peakWorkingSetKb.push_back(static_cast<double>(counters.PeakWorkingSetSize) / 1024.0);
    }
    if (!painted || !closeAndCheckExit(process, hwnd))
        ++program.failures;
    if (!painted)
        TerminateProcess(process.hProcess, 1);
    finish(process);
}

long long fileTimeValue(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<long long>(value.QuadPart);
}

// The floor's own view, a check on the probe: run with "first-paint", it ends after its first
// WM_PAINT with the microseconds since its process was created as its exit code. Wine stamps
// the creation only once CreateProcessA is well under way, so the stamp's distance from the
// call is added back: the result is on the probe's scale, from the call of CreateProcessA.
bool floorSelfReport(const std::string& floor, std::vector<double>& ms)
{
    PROCESS_INFORMATION process;
    FILETIME called;
    GetSystemTimeAsFileTime(&called);
    if (!launch("\"" + floor + "\" first-paint", process))
        return false;
    DWORD code = 0;
    FILETIME created, exited, kernel, user;
    const bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &code) &&
                       GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user);
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    finish(process);
    if (ended)
        ms.push_back(static_cast<double>(fileTimeValue(created) - fileTimeValue(called)) / 1e4 + code / 1000.0);
    return ended;
}

std::string fileName(const std::string& path)
{
    return path.substr(path.find_last_of("\\/") + 1);
}

void printRatio(const char* what, const char* unit, const Program& program, double value, double floorValue)
{
    std::printf("  %-16s %-20s %9.1f %-2s %6.3fx  (%+.1f %s)\n", what, fileName(program.path).c_str(), value, unit,
                floorValue > 0 ? value / floorValue : 0.0, value - floorValue, unit);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe RUNS FLOOR PROGRAM...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i)
        programs.push_back(Program{argv[i], {}, {}, 0, 0});

    const double usPerTick = microsecondsPerTick();
    std::vector<double> floorSelf;
    int selfFailures = 0;
    // One unmeasured round brings every file into the page cache.
    for (int round = -1; round < runs; ++round) {
        for (Program& program : programs) {
            Program scratch{program.path, {}, {}, 0, 0};
            measure(round < 0 ? scratch : program, usPerTick);
        }
        std::vector<double> scratch;
        if (!floorSelfReport(programs[0].path, round < 0 ? scratch : floorSelf))
            ++selfFailures;
    }

    const Program& floor = programs[0];
    const double floorStartup = median(floor.startupMs);
    const double floorPeak = median(floor.peakWorkingSetKb);
    std::printf("Start-up, process start to the end of the first WM_PAINT "
                "(%d runs; goal: median within 1.1x the floor)\n", runs);
    for (const Program& program : programs)
        printRatio("median", "ms", program, median(program.startupMs), floorStartup);
    for (const Program& program : programs)
        printRatio("90th percentile", "ms", program, percentile(program.startupMs, 0.9),
                   percentile(floor.startupMs, 0.9));
    std::printf("  check: the floor's own clock puts the end of its first WM_PAINT at %.1f ms (median)\n",
                median(floorSelf));
    for (const Program& program : programs)
        if (program.polledRuns)
            std::printf("  %s was idle before its first paint had ended in %d runs; the probe polled\n",
                        fileName(program.path).c_str(), program.polledRuns);
    std::printf("Memory of a started, idle program (median of %d runs; goal: within 1.1x the floor)\n", runs);
    for (const Program& program : programs)
        printRatio("peak working set", "KB", program, median(program.peakWorkingSetKb), floorPeak);

    int failures = selfFailures;
    for (const Program& program : programs) {
        if (program.failures)
            std::printf("  %s: %d runs failed to start, paint or exit with 0\n", program.path.c_str(),
                        program.failures);
        failures += program.failures;
    }
    return failures ? 1 : 0;
}
