// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// A long session of clicks and repaints must leave the process's GDI objects and heap as
// they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "main_window.h"
#include "solver_window.h"

namespace {

constexpr int cycleCount = 100000;
constexpr int warmUpCycles = 1000;

// The process's live GDI objects, of every kind, counted without help from GetGuiResources
// (Wine answers it with 0): the handle table has a fixed size, so the brushes that can still
// be created before it is full are its free entries, and every object alive takes one more.
long freeGdiHandles()
{
    std::vector<HBRUSH> brushes;
    while (HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3)))
        brushes.push_back(brush);
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    return static_cast<long>(brushes.size());
}

// Bytes in use in every heap of the process (the C runtime's included).
long long heapBytesInUse()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    long long inUse = 0;
    for (HANDLE heap : heaps) {
        HeapLock(heap);
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                inUse += entry.cbData;
        HeapUnlock(heap);
    }
    return inUse;
}

class SoakTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(createMainWindow(window, "Veltrane soak")); }

    // A click on a random cell, then the repaint it asked for. The window stays hidden: the
    // same GDI calls run, and a shown window's repaint costs Wine several times as much.
    void cycles(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>(random() % Board::side) * SolverWindow::cellSize + 20;
            const int y = static_cast<int>(random() % Board::side) * SolverWindow::cellSize + 20;
            SendMessageA(window.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageA(window.hwnd, WM_PAINT, 0, 0);
        }
    }

    SolverWindow window;
    std::mt19937 random{20261218};
};

TEST_F(SoakTest, ClicksAndRepaintsLeaveGdiObjectsAndHeapFlat)
{
    // The first cycles let Wine and the C runtime make what they keep for good.
    cycles(warmUpCycles);
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const long freeBefore = freeGdiHandles();
    const long long heapBefore = heapBytesInUse();

    cycles(cycleCount);

    const long long heapAfter = heapBytesInUse();
    const long freeAfter = freeGdiHandles();
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

    // Between two fillings of the table the count has been seen to stay exactly the same;
    // one object kept every 50,000 cycles would already show.
    EXPECT_LE(freeBefore - freeAfter, 1) << "free GDI handles " << freeBefore << " -> " << freeAfter;
    EXPECT_LE(static_cast<long>(gdiAfter) - static_cast<long>(gdiBefore), 1)
        << "GetGuiResources " << gdiBefore << " -> " << gdiAfter;
    // Seen to move by tens of bytes (the solution's buffer changes with its length). One
    // kept 8-byte block every 400 cycles would show.
    EXPECT_LE(heapAfter - heapBefore, 2048) << "heap bytes in use " << heapBefore << " -> " << heapAfter;
    std::printf("free GDI handles %ld -> %ld, GetGuiResources %lu -> %lu, heap bytes in use %lld -> %lld\n",
                freeBefore, freeAfter, static_cast<unsigned long>(gdiBefore), static_cast<unsigned long>(gdiAfter),
                heapBefore, heapAfter);
}

} // namespace
