// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// Solving a board: light chasing, and the shortest of a board's four press sets.

#include "board.h"

// Finds presses that switch every light of `board` off. On true, `presses` holds them in
// the order made (cells may repeat). On false the board has no solution and `presses`
// holds exactly what it held at the call.
bool solveByChasing(const Board& board, PressList& presses);

// Whether some set of presses switches every light of `board` off.
bool isSolvable(const Board& board);

// Keeps each value that occurs an odd number of times, once, in ascending order.
void reducePresses(PressList& list);

// On true, `solution` holds a shortest set of cells that switches `board` off, ascending
// and without repeats. On false the board has no solution and `solution` is unchanged.
bool solveMinimal(const Board& board, PressList& solution);
