// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// The puzzle position: a 5x5 grid of lights, and the list form of every solver result.

#include <cstdint>
#include <vector>

// Cell indices to press, index = x + 5 * y, in the order they were made or decided.
using PressList = std::vector<std::int32_t>;

class Board {
public:
    static constexpr std::int32_t side = 5;
    static constexpr std::int32_t cellCount = side * side;

    static bool isValidIndex(std::int32_t index);
    static bool isValidCoord(std::int32_t x, std::int32_t y);

    bool isAllOff() const;

    // A cell that does not exist reads off and ignores writes and presses.
    bool cell(std::int32_t index) const;
    bool cell(std::int32_t x, std::int32_t y) const;
    void setCell(std::int32_t index, bool on);
    void setCell(std::int32_t x, std::int32_t y, bool on);

    void setAllOn();
    void setAllOff();

    // The move of the puzzle: toggles the cell and its orthogonal neighbours on the grid.
    void press(std::int32_t x, std::int32_t y);
    void press(std::int32_t index);

private:
    std::uint8_t cells[cellCount] = {};
};
