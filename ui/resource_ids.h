// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// Resource and command numbers, shared by the resource script, the window class and the
// command handler. Plain defines, so that the resource compiler reads them too.

#define IDR_MAINMENU 2001
#define IDI_APPICON 6006

#define IDM_FILE_EXIT 6001
#define IDM_EDIT_ON_ALL 6002
#define IDM_EDIT_OFF_ALL 6003
#define IDM_VIEW_SOLUTION 6004
#define IDM_HELP_ABOUT 6005
