// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "canvas.h"

Canvas::Canvas(COLORREF background)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    memoryDc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint32_t*>(memory);
    previousBitmap = SelectObject(memoryDc, bitmap);

    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, size, size};
    FillRect(memoryDc, &all, brush);
    DeleteObject(brush);
}

Canvas::~Canvas()
{
    SelectObject(memoryDc, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
}

COLORREF Canvas::pixel(int x, int y) const
{
    GdiFlush();
    const std::uint32_t bgrx = bits[y * size + x];
    return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

COLORREF boardPixel(const Board& board, int x, int y)
{
    const int cell = 40;
    if (x % cell == 0 || y % cell == 0)
        return gridColour;
    return board.cell(x / cell, y / cell) ? litColour : unlitColour;
}
