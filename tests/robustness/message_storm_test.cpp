// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// A million messages, of the kinds any process can send the main window, against a model of
// what the window may do with them.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "main_window.h"
#include "resource_ids.h"
#include "solver.h"
#include "solver_window.h"

namespace {

constexpr int messageCount = 1000000;
constexpr const char* title = "Veltrane message storm";

// Messages whose default processing neither reads a pointer from lParam nor destroys, shows,
// moves or activates the window, nor enters a modal loop. Excluded for those reasons, for
// example: WM_CLOSE, WM_SYSCOMMAND, WM_RBUTTONUP (its WM_CONTEXTMENU can open the system
// menu), WM_SYSKEYDOWN/WM_SYSKEYUP/WM_KEYUP/WM_SYSCHAR (keyboard menus), WM_NCLBUTTONDOWN,
// WM_SETTEXT and WM_GETMINMAXINFO (pointers), WM_SETCURSOR (may beep).
constexpr UINT harmlessMessages[] = {
    WM_NULL, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MBUTTONDOWN,
    WM_MBUTTONUP, WM_MOUSEWHEEL, WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_NCHITTEST, WM_GETTEXTLENGTH,
    WM_CANCELMODE, WM_ERASEBKGND,
};

// What the window's state must be after each message: the board changed only by a click's
// toggle or a command, and the solution that of the last board that was solved.
struct Model {
    Board board;
    bool showSolution = true;
    PressList solution;

    void solve()
    {
        // Proven separately on every board: the oracle for "a shortest solution".
        PressList shortest;
        if (solveMinimal(board, shortest))
            solution = shortest;
    }

    void click(LPARAM lParam)
    {
        const int x = static_cast<std::uint16_t>(lParam) / SolverWindow::cellSize;
        const int y = static_cast<std::uint16_t>(lParam >> 16) / SolverWindow::cellSize;
        if (x < Board::side && y < Board::side)
            board.setCell(x, y, !board.cell(x, y));
        solve();
    }

    void command(WPARAM wParam)
    {
        switch (static_cast<std::uint16_t>(wParam)) {
        case IDM_EDIT_ON_ALL:
            board.setAllOn();
            solve();
            break;
        case IDM_EDIT_OFF_ALL:
            board.setAllOff();
            solution.clear();
            break;
        case IDM_VIEW_SOLUTION:
            showSolution = !showSolution;
            break;
        default:
            break;
        }
    }
};

class MessageStorm {
public:
    explicit MessageStorm(std::uint64_t seed) : random(seed) {}

    WPARAM anyWParam() { return static_cast<WPARAM>(random()); }
    LPARAM anyLParam() { return static_cast<LPARAM>(random()); }

    // Coordinates round the board's edge as often as anywhere else in the 16-bit range.
    LPARAM clickPosition()
    {
        if (random() % 2)
            return anyLParam();
        const LPARAM upper = anyLParam() & ~static_cast<LPARAM>(0xFFFFFFFF);
        return upper | static_cast<LPARAM>(MAKELONG(random() % 256, random() % 256));
    }

    // The command numbers round the menu's as often as any other; Exit, which ends the
    // window, and About, a modal box, only rarely.
    WPARAM commandWParam()
    {
        static constexpr WORD nearMenu[] = {6000, IDM_EDIT_ON_ALL, IDM_EDIT_OFF_ALL, IDM_VIEW_SOLUTION, 6006};
        WPARAM wParam = anyWParam();
        const WPARAM upper = wParam & ~static_cast<WPARAM>(0xFFFF);
        switch (random() % 20000) {
        case 0: return upper | IDM_FILE_EXIT;
        case 1: return upper | IDM_HELP_ABOUT;
        default: break;
        }
        if (random() % 2)
            wParam = upper | nearMenu[random() % 5];
        const WORD command = LOWORD(wParam);
        if (command == IDM_HELP_ABOUT || command == IDM_FILE_EXIT)
            wParam ^= 0x8000;
        return wParam;
    }

    UINT otherMessage(WPARAM& wParam, LPARAM& lParam)
    {
        if (random() % 4 == 0)
            return WM_USER + static_cast<UINT>(random() % (0x10000 - WM_USER));
        const UINT msg = harmlessMessages[random() % (sizeof harmlessMessages / sizeof *harmlessMessages)];
        // A WM_TIMER's lParam is a callback that default processing would call.
        if (msg == WM_TIMER)
            lParam = 0;
        // F10 and Alt start keyboard menu handling.
        if (msg == WM_KEYDOWN && (LOWORD(wParam) == VK_F10 || LOWORD(wParam) == VK_MENU))
            wParam = 'A';
        // An erase with a handle that is not a DC of ours.
        if (msg == WM_ERASEBKGND)
            wParam = 0;
        return msg;
    }

    std::mt19937_64 random;
};

BOOL CALLBACK pressOk(HWND dialog, LPARAM)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// Sends the About command and, from a second thread, dismisses the box with OK once it is
// there. `shown` tells whether a box captioned "About Veltrane" and owned by the window came up.
LRESULT sendAboutAndDismiss(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& shown)
{
    std::atomic<bool> found{false};
    std::atomic<bool> returned{false};
    const DWORD windowThread = GetCurrentThreadId();
    std::thread dismisser([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!returned && !found) {
            HWND box = FindWindowA(nullptr, "About Veltrane");
            if (box && GetWindow(box, GW_OWNER) == hwnd) {
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                found = true;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                // No such box: close whatever the window's thread shows, so the test ends.
                EnumThreadWindows(windowThread, pressOk, 0);
                Sleep(100);
            } else {
                Sleep(5);
            }
        }
    });
    const LRESULT result = SendMessageA(hwnd, WM_COMMAND, wParam, lParam);
    returned = true;
    dismisser.join();
    shown = found;
    return result;
}

TEST(MessageStormTest, EveryMessageLeavesAStateTheModelExplains)
{
    SolverWindow window;
    ASSERT_TRUE(createMainWindow(window, title));
    Model model;
    MessageStorm storm(0x5eed2026);
    int exits = 0;
    int abouts = 0;

    for (int n = 0; n < messageCount; ++n) {
        const unsigned kind = storm.random() % 100;
        UINT msg;
        WPARAM wParam = storm.anyWParam();
        LPARAM lParam = storm.anyLParam();
        // A repaint costs Wine a few hundred microseconds even for a hidden window, so it
        // is rarer here; the soak test repaints a hundred thousand times.
        if (kind < 40) {
            msg = WM_LBUTTONDOWN;
            lParam = storm.clickPosition();
            model.click(lParam);
        } else if (kind < 65) {
            msg = WM_COMMAND;
            wParam = storm.commandWParam();
            model.command(wParam);
        } else if (kind < 75) {
            msg = WM_INITMENUPOPUP;
        } else if (kind < 78) {
            msg = WM_PAINT;
        } else {
            msg = storm.otherMessage(wParam, lParam);
        }

        const HWND hwnd = window.hwnd;
        const bool about = msg == WM_COMMAND && LOWORD(wParam) == IDM_HELP_ABOUT;
        bool aboutShown = false;
        const LRESULT result =
            about ? sendAboutAndDismiss(hwnd, wParam, lParam, aboutShown) : SendMessageA(hwnd, msg, wParam, lParam);
        // Only formatted when a check fails.
        const auto where = [&] {
            return testing::Message() << "after message " << n << ": 0x" << std::hex << msg << " wParam 0x" << wParam
                                      << " lParam 0x" << lParam;
        };

        ASSERT_TRUE(sameBoard(window.board, model.board)) << where();
        ASSERT_EQ(window.solution, model.solution) << where();
        ASSERT_EQ(window.showSolution, model.showSolution) << where();
        if (msg == WM_LBUTTONDOWN || msg == WM_COMMAND || msg == WM_INITMENUPOPUP || msg == WM_PAINT) {
            ASSERT_EQ(result, 0) << where();
        }
        ASSERT_EQ(aboutShown, about) << where();
        abouts += about;
        if (msg == WM_INITMENUPOPUP) {
            const UINT state = GetMenuState(GetMenu(hwnd), IDM_VIEW_SOLUTION, MF_BYCOMMAND);
            ASSERT_EQ((state & MF_CHECKED) != 0, model.showSolution) << where();
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDM_FILE_EXIT) {
            // The window is gone and the loop is told to end with 0; the state lives on.
            ASSERT_FALSE(IsWindow(hwnd)) << where();
            MSG quit;
            ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << where();
            ASSERT_EQ(quit.wParam, 0u) << where();
            ASSERT_TRUE(createMainWindow(window, title));
            ++exits;
        } else {
            ASSERT_TRUE(IsWindow(hwnd)) << where();
        }
    }
    // The rare commands came up too.
    EXPECT_GT(exits, 0);
    EXPECT_GT(abouts, 0);
}

} // namespace
