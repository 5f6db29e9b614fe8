// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include <windows.h>

#include "solver_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    SolverWindow solverWindow;
    return solverWindow.run(instance, previousInstance, commandLine, showCommand);
}
