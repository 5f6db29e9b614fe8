// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// A 200x200 top-down 32-bit DIB section selected into a memory DC, read back as COLORREFs,
// and the pixels that a painted board must show.

#include <windows.h>

#include <cstdint>

#include "board.h"

constexpr COLORREF gridColour = RGB(150, 0, 0);
constexpr COLORREF dotColour = RGB(0, 150, 0);
constexpr COLORREF litColour = RGB(255, 255, 255);
constexpr COLORREF unlitColour = RGB(0, 0, 0);

class Canvas {
public:
    static constexpr int size = 200;

    // Filled with `background` so that pixels left unpainted show.
    explicit Canvas(COLORREF background = RGB(1, 2, 3));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return memoryDc; }
    COLORREF pixel(int x, int y) const;

private:
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    std::uint32_t* bits = nullptr;
};

// The colour of board pixel (x, y) before any dot: grid lines on every 40th column and row
// from 0, otherwise the cell's fill.
COLORREF boardPixel(const Board& board, int x, int y);
