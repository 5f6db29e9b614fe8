// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "canvas.h"
#include "resource_ids.h"
#include "veltrane_version.h"
#include "window_test_support.h"

namespace {

int erasesSeen = 0;
std::vector<UINT> buttonMessages;

// The window's own dispatch, noting the erase requests and button messages that reach it.
LRESULT countingDispatch(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND)
        ++erasesSeen;
    if (msg >= WM_LBUTTONDOWN && msg <= WM_MOUSELAST)
        buttonMessages.push_back(msg);
    return SolverWindow::dispatch(context, hwnd, msg, wParam, lParam);
}

void pumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// A solver window set up as the program shows it: sized, centred and visible.
class ShownSolverWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.context = &window;
        window.handler = countingDispatch;
        ASSERT_TRUE(window.create("Veltrane display test", nullptr, captionStyle, 0));
        ASSERT_TRUE(window.setClientSize(SolverWindow::boardPixels, SolverWindow::boardPixels));
        window.centerOnScreen();
        ShowWindow(window.hwnd, SW_SHOWNORMAL);
        UpdateWindow(window.hwnd);
        pumpMessages();
    }

    void TearDown() override
    {
        window.destroy();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // What the client area shows, read back from the window's own DC.
    void readClientArea(Canvas& canvas)
    {
        HDC windowDc = GetDC(window.hwnd);
        BitBlt(canvas.dc(), 0, 0, Canvas::size, Canvas::size, windowDc, 0, 0, SRCCOPY);
        ReleaseDC(window.hwnd, windowDc);
    }

    // Paints whatever Wine or the X server has invalidated so far, such as an expose of the new
    // window. Until the next message pump no more of theirs reaches the window: what a case
    // then paints is what the program itself asked for.
    void settle()
    {
        do {
            pumpMessages();
            UpdateWindow(window.hwnd);
        } while (GetUpdateRect(window.hwnd, nullptr, FALSE));
    }

    struct Update {
        bool pending;
        RECT rect;
        bool erase;
    };

    // The pending update, then none: GetUpdateRect sends WM_ERASEBKGND when an erase is asked.
    Update takeUpdate()
    {
        erasesSeen = 0;
        Update update = {};
        update.pending = GetUpdateRect(window.hwnd, &update.rect, TRUE) != FALSE;
        update.erase = erasesSeen != 0;
        ValidateRect(window.hwnd, nullptr);
        return update;
    }

    SolverWindow window;
};

} // namespace

TEST_F(ShownSolverWindow, DoubleClickTogglesTheCellTwiceAndSolvesEachTime)
{
    window.solution = {3, 17};
    POINT centre = {100, 100};
    ClientToScreen(window.hwnd, &centre);
    SetForegroundWindow(window.hwnd);
    ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
    INPUT clicks[4] = {};
    for (int i = 0; i < 4; ++i) {
        clicks[i].type = INPUT_MOUSE;
        clicks[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    buttonMessages.clear();
    ASSERT_EQ(SendInput(4, clicks, sizeof(INPUT)), 4u);
    // Real input goes through the X server; a loaded machine may take its time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (buttonMessages.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        pumpMessages();
    }

    const std::vector<UINT> expected = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(buttonMessages, expected);
    EXPECT_TRUE(window.board.isAllOff());
    EXPECT_TRUE(window.solution.empty()) << "solved again after the second toggle";
}

TEST_F(ShownSolverWindow, ChangesOfTheViewInvalidateTheWholeBoardWithoutErasing)
{
    const struct {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool repaints;
    } cases[] = {
        {"click on a cell", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100), true},
        {"O&n all", WM_COMMAND, IDM_EDIT_ON_ALL, 0, true},
        {"O&ff all", WM_COMMAND, IDM_EDIT_OFF_ALL, 0, true},
        {"&Solution", WM_COMMAND, IDM_VIEW_SOLUTION, 0, true},
        {"unknown command", WM_COMMAND, 6000, 0, false},
        {"popup opening", WM_INITMENUPOPUP, 0, 0, false},
        {"right click", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100), false},
        {"middle click", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 100), false},
    };
    // The check itself: an invalidation that asks for erasing is seen as one.
    InvalidateRect(window.hwnd, nullptr, TRUE);
    ASSERT_TRUE(takeUpdate().erase);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(takeUpdate().pending);
        SendMessageA(window.hwnd, c.msg, c.wParam, c.lParam);
        const Update update = takeUpdate();
        EXPECT_EQ(update.pending, c.repaints);
        EXPECT_FALSE(update.erase);
        if (c.repaints) {
            EXPECT_EQ(update.rect.left, 0);
            EXPECT_EQ(update.rect.top, 0);
            EXPECT_EQ(update.rect.right, SolverWindow::boardPixels);
            EXPECT_EQ(update.rect.bottom, SolverWindow::boardPixels);
        }
    }
}

TEST_F(ShownSolverWindow, PaintShowsTheBoardAndTheOverlayWhileItIsOn)
{
    const struct {
        const char* name;
        void (*prepare)(SolverWindow&);
    } cases[] = {
        {"at the start", [](SolverWindow&) {}},
        {"after a click on the centre",
         [](SolverWindow& w) { SendMessageA(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100)); }},
        {"all on", [](SolverWindow& w) { SendMessageA(w.hwnd, WM_COMMAND, IDM_EDIT_ON_ALL, 0); }},
        {"all on, overlay off",
         [](SolverWindow& w) {
             SendMessageA(w.hwnd, WM_COMMAND, IDM_EDIT_ON_ALL, 0);
             SendMessageA(w.hwnd, WM_COMMAND, IDM_VIEW_SOLUTION, 0);
         }},
        {"stale dots over a board without solution",
         [](SolverWindow& w) {
             SendMessageA(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
             SendMessageA(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
         }},
        {"overlay off with dots stored",
         [](SolverWindow& w) {
             w.solution = {0, 12, 24};
             SendMessageA(w.hwnd, WM_COMMAND, IDM_VIEW_SOLUTION, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.board.setAllOff();
        window.solution.clear();
        window.showSolution = true;
        settle();
        erasesSeen = 0;
        c.prepare(window);
        UpdateWindow(window.hwnd);
        EXPECT_EQ(erasesSeen, 0);

        Canvas shown;
        readClientArea(shown);
        Canvas expected;
        window.drawBoard(expected.dc());
        if (window.showSolution)
            window.drawSolution(expected.dc());

        int mismatches = 0;
        int green = 0;
        for (int y = 0; y < Canvas::size; ++y) {
            for (int x = 0; x < Canvas::size; ++x) {
                green += shown.pixel(x, y) == dotColour;
                if (shown.pixel(x, y) != expected.pixel(x, y) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << std::hex << shown.pixel(x, y)
                                  << ", painted 0x" << expected.pixel(x, y);
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(green > 0, window.showSolution && !window.solution.empty());
    }
}

namespace {

// What a second thread saw of the About box before it pressed OK.
struct AboutBoxSeen {
    bool found = false;
    std::string text;
    std::vector<int> visibleButtons;
    std::string okText;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool iconShown = false;
    HICON icon = nullptr;
    int textHeight = 0;
    int rowHeight = 0;
    int laidOutHeight = 0;
};

BOOL CALLBACK collectControl(HWND control, LPARAM context)
{
    auto* seen = reinterpret_cast<AboutBoxSeen*>(context);
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    const std::string kind = className;
    if (!IsWindowVisible(control))
        return TRUE;
    if (kind == "Button")
        seen->visibleButtons.push_back(GetDlgCtrlID(control));
    if (kind == "Static" && (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen->iconShown = true;
        seen->icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    }
    return TRUE;
}

BOOL CALLBACK pressOk(HWND dialog, LPARAM)
{
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return TRUE;
}

std::string textOf(HWND hwnd)
{
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The text control's height, a row of its font, and the height of its text laid out at its
// width the way a left-aligned static control draws it.
void measureRows(HWND textControl, AboutBoxSeen& seen)
{
    RECT client = {};
    GetClientRect(textControl, &client);
    seen.textHeight = client.bottom;
    HDC dc = GetDC(textControl);
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(textControl, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    seen.rowHeight = metrics.tmHeight;
    RECT layout = {0, 0, client.right, 0};
    DrawTextA(dc, seen.text.c_str(), -1, &layout, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    seen.laidOutHeight = layout.bottom;
    SelectObject(dc, oldFont);
    ReleaseDC(textControl, dc);
}

} // namespace

TEST_F(ShownSolverWindow, AboutShowsAModalQuestionBoxWithOneOkButton)
{
    AboutBoxSeen seen;
    const DWORD windowThread = GetCurrentThreadId();
    std::thread inspector([&] {
        HWND box = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!box && std::chrono::steady_clock::now() < deadline) {
            box = FindWindowA("#32770", "About Veltrane");
            if (!box)
                Sleep(20);
        }
        if (!box) {
            // Close whatever dialog the window's thread shows, so the test ends.
            EnumThreadWindows(windowThread, pressOk, 0);
            return;
        }
        seen.found = true;
        seen.text = textOf(GetDlgItem(box, 0xFFFF));
        measureRows(GetDlgItem(box, 0xFFFF), seen);
        seen.okText = textOf(GetDlgItem(box, IDOK));
        seen.owner = GetWindow(box, GW_OWNER);
        seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
        EnumChildWindows(box, collectControl, reinterpret_cast<LPARAM>(&seen));
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    });
    const LRESULT result = SendMessageA(window.hwnd, WM_COMMAND, IDM_HELP_ABOUT, 0);
    inspector.join();

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(seen.found);
    const std::string firstLines = "Veltrane - A Lights Out Solver\r\nVersion " VELTRANE_VERSION "\r\n";
    EXPECT_EQ(seen.text.substr(0, firstLines.size()), firstLines);
    const std::string rest = seen.text.substr(std::min(firstLines.size(), seen.text.size()));
    const auto lineBreak = rest.find("\r\n");
    ASSERT_NE(lineBreak, std::string::npos) << seen.text;
    EXPECT_GT(lineBreak, 0u) << "a notice line";
    EXPECT_GT(rest.size(), lineBreak + 2) << "a contact line";
    EXPECT_EQ(rest.find("\r\n", lineBreak + 2), std::string::npos) << "four lines, no line break after the last";
    EXPECT_NE(rest.back(), '\n');
    EXPECT_GT(seen.rowHeight, 0);
    EXPECT_EQ(seen.laidOutHeight, 4 * seen.rowHeight) << "each line on one row of " << seen.rowHeight << " px";
    EXPECT_GE(seen.textHeight, seen.laidOutHeight) << "every row shows";
    EXPECT_EQ(seen.visibleButtons, std::vector<int>{IDOK});
    EXPECT_EQ(seen.okText, "OK");
    EXPECT_EQ(seen.owner, window.hwnd);
    EXPECT_FALSE(seen.ownerEnabled) << "the box is modal to the main window";
    EXPECT_TRUE(seen.iconShown);
    EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_QUESTION));

    EXPECT_EQ(FindWindowA("#32770", "About Veltrane"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window.hwnd));
    EXPECT_TRUE(window.board.isAllOff());
    EXPECT_TRUE(window.solution.empty());
    EXPECT_TRUE(window.showSolution);
}
