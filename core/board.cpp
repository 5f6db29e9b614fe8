// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "board.h"

bool Board::isValidIndex(std::int32_t index)
{
    return index >= 0 && index < cellCount;
}

bool Board::isValidCoord(std::int32_t x, std::int32_t y)
{
    return x >= 0 && x < side && y >= 0 && y < side;
}

bool Board::isAllOff() const
{
    for (std::uint8_t c : cells) {
        if (c != 0)
            return false;
    }
    return true;
}

bool Board::cell(std::int32_t index) const
{
    return isValidIndex(index) && cells[index] != 0;
}

bool Board::cell(std::int32_t x, std::int32_t y) const
{
    // Validity first: x + side * y must not be formed from out-of-range values.
    return isValidCoord(x, y) && cell(x + side * y);
}

void Board::setCell(std::int32_t index, bool on)
{
    if (isValidIndex(index))
        cells[index] = on ? 1 : 0;
}

void Board::setCell(std::int32_t x, std::int32_t y, bool on)
{
    if (isValidCoord(x, y))
        setCell(x + side * y, on);
}

void Board::setAllOn()
{
    for (std::uint8_t& c : cells)
        c = 1;
}

void Board::setAllOff()
{
    for (std::uint8_t& c : cells)
        c = 0;
}

void Board::press(std::int32_t x, std::int32_t y)
{
    if (!isValidCoord(x, y))
        return;
    // Neighbours are found by coordinates, so a press never reaches through a row end;
    // setCell ignores the ones that fall off the grid.
    const std::int32_t toggled[5][2] = {{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& t : toggled)
        setCell(t[0], t[1], !cell(t[0], t[1]));
}

void Board::press(std::int32_t index)
{
    if (isValidIndex(index))
        press(index % side, index / side);
}
