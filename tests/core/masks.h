// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// Conversions between the core's boards and press lists and the oracle's bitmasks.

#include "board.h"
#include "oracle.h"

inline Board boardOf(oracle::Mask lights)
{
    Board board;
    for (int i = 0; i < oracle::cellCount; ++i)
        board.setCell(i, (lights >> i & 1) != 0);
    return board;
}

inline oracle::Mask lightsOf(const Board& board)
{
    oracle::Mask lights = 0;
    for (int i = 0; i < oracle::cellCount; ++i) {
        if (board.cell(i))
            lights |= oracle::Mask{1} << i;
    }
    return lights;
}

inline oracle::Mask maskOf(const PressList& cells)
{
    oracle::Mask m = 0;
    for (std::int32_t i : cells)
        m |= oracle::Mask{1} << i;
    return m;
}

// The lights left after pressing every listed cell in turn, or nothing if a cell is off the board.
inline bool pressAll(oracle::Mask lights, const PressList& presses, oracle::Mask& after)
{
    for (std::int32_t i : presses) {
        if (i < 0 || i >= oracle::cellCount)
            return false;
        lights ^= oracle::pressMask(i);
    }
    after = lights;
    return true;
}

// The cells of a mask, ascending.
inline PressList cellsOf(oracle::Mask m)
{
    PressList cells;
    for (int i = 0; i < oracle::cellCount; ++i) {
        if (m >> i & 1)
            cells.push_back(i);
    }
    return cells;
}
