// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "resource_ids.h"
#include "window_test_support.h"

namespace {

constexpr UINT answeredMessage = WM_USER + 7;
constexpr LRESULT answer = 1234;

using Event = std::pair<HWND, UINT>;

// The messages of `events` that went to `hwnd`, in order.
std::vector<UINT> messagesTo(const std::vector<Event>& events, HWND hwnd)
    {
        std::vector<UINT> messages;
        for (const Event& event : events)
            if (event.first == hwnd)
                messages.push_back(event.second);
        return messages;
    }

// An owner that records what its handler receives and otherwise asks for default processing.
struct Recorder {
    std::vector<Event> events;

    LRESULT handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        events.emplace_back(hwnd, msg);
        if (msg == answeredMessage)
            return answer;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }

    std::vector<UINT> messagesTo(HWND hwnd) const { return ::messagesTo(events, hwnd); }
};

constexpr MessageHandler recorderHandler = memberHandler<Recorder, &Recorder::handle>;

// Every message sent to a window procedure of this thread, as the system delivers it.
class SentMessages {
public:
    SentMessages()
    {
        current = this;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, &SentMessages::record, nullptr, GetCurrentThreadId());
    }
    ~SentMessages()
    {
        UnhookWindowsHookEx(hook);
        current = nullptr;
    }

    std::vector<UINT> to(HWND hwnd) const { return messagesTo(events, hwnd); }

private:
    static LRESULT CALLBACK record(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && current) {
            const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            current->events.emplace_back(sent->hwnd, sent->message);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline SentMessages* current = nullptr;
    HHOOK hook = nullptr;
    std::vector<Event> events;
};

std::string windowText(HWND hwnd)
{
    char text[64] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

POINT topLeft(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    return {rect.left, rect.top};
}

void place(HWND hwnd, int x, int y, int width, int height)
{
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE));
}

using Popups = std::vector<const char*>;
const Popups programLikeMenu = {"&File"};
// Wider than 200 pixels at 96 DPI: on a window that narrow the bar takes two rows.
const Popups wrappingMenu = {"&File", "&Edit", "&View", "&Options", "&Window", "&Tools", "&Help"};

// Attaches a menu bar of these popups, each holding one command.
void attachMenu(HWND hwnd, const Popups& popups)
{
    HMENU bar = CreateMenu();
    for (const char* title : popups) {
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 1, "&Command");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    ASSERT_TRUE(SetMenu(hwnd, bar));
}

// The height of the window's menu bar, every row of it.
int menuBarHeight(HWND hwnd)
{
    MENUBARINFO bar = {};
    bar.cbSize = sizeof bar;
    GetMenuBarInfo(hwnd, OBJID_MENU, 0, &bar);
    return bar.rcBar.bottom - bar.rcBar.top;
}

// An owner whose window draws its frame `thinner` pixels thinner at the top than
// AdjustWindowRectEx reckons, as a system that scales windows for DPI may: the client area
// comes out taller than asked.
struct ThinFrame {
    int thinner = 0;

    LRESULT handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg != WM_NCCALCSIZE)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        // Both forms of the message begin with the window's rectangle, which the default
        // processing turns into the client area's.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const LONG windowTop = rect->top;
        const LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        rect->top = std::max(windowTop, rect->top - thinner);
        return result;
    }
};

} // namespace

TEST(WindowRouting, HandlerGetsEveryMessageAfterNcCreateAndNoneBefore)
{
    Recorder recorder;
    Window window;
    window.context = &recorder;
    window.handler = recorderHandler;
    SentMessages sent;
    ASSERT_TRUE(window.create("Routed", nullptr, WS_OVERLAPPEDWINDOW, 0));
    ASSERT_TRUE(IsWindow(window.hwnd));

    const std::vector<UINT> delivered = sent.to(window.hwnd);
    const auto ncCreate = std::find(delivered.begin(), delivered.end(), static_cast<UINT>(WM_NCCREATE));
    ASSERT_NE(ncCreate, delivered.end());
    // The system does send WM_GETMINMAXINFO first, so its absence below means something.
    EXPECT_NE(std::find(delivered.begin(), ncCreate, static_cast<UINT>(WM_GETMINMAXINFO)), ncCreate);

    const std::vector<UINT> afterNcCreate(ncCreate + 1, delivered.end());
    EXPECT_EQ(recorder.messagesTo(window.hwnd), afterNcCreate);
    ASSERT_FALSE(afterNcCreate.empty());
    EXPECT_EQ(afterNcCreate.front(), static_cast<UINT>(WM_NCCALCSIZE));
    EXPECT_NE(std::find(afterNcCreate.begin(), afterNcCreate.end(), static_cast<UINT>(WM_CREATE)),
              afterNcCreate.end());
    // WM_NCCREATE got default processing, which sets the title.
    EXPECT_EQ(windowText(window.hwnd), "Routed");
    EXPECT_EQ(SendMessageA(window.hwnd, answeredMessage, 0, 0), answer);
}

TEST(WindowRouting, WithoutHandlerOrContextEveryMessageGetsDefaultProcessing)
{
    const struct {
        const char* name;
        bool withHandler;
        bool withContext;
    } cases[] = {
        {"no handler", false, true},
        {"no context", true, false},
        {"neither", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        Window window;
        window.context = c.withContext ? &recorder : nullptr;
        window.handler = c.withHandler ? recorderHandler : nullptr;
        ASSERT_TRUE(window.create("Default", nullptr, captionStyle, 0));

        ASSERT_TRUE(IsWindow(window.hwnd));
        EXPECT_EQ(GetWindowLongPtrA(window.hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));
        EXPECT_EQ(windowText(window.hwnd), "Default");
        EXPECT_EQ(SendMessageA(window.hwnd, answeredMessage, 0, 0), 0);
        EXPECT_TRUE(recorder.events.empty());

        // Handler and context are read for every message: once both are set, routing starts.
        window.context = &recorder;
        window.handler = recorderHandler;
        EXPECT_EQ(SendMessageA(window.hwnd, answeredMessage, 0, 0), answer);
        EXPECT_EQ(recorder.messagesTo(window.hwnd), std::vector<UINT>{answeredMessage});
    }
}

TEST(WindowRouting, SecondCreateDestroysTheFirstWindowAndSucceeds)
{
    Recorder recorder;
    Window window;
    window.context = &recorder;
    window.handler = recorderHandler;
    ASSERT_TRUE(window.create("First", nullptr, captionStyle, 0));
    const HWND first = window.hwnd;

    ASSERT_TRUE(window.create("Second", nullptr, captionStyle, 0));
    const HWND second = window.hwnd;
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(windowText(second), "Second");

    const auto& events = recorder.events;
    const auto firstDestroyed = std::find(events.begin(), events.end(), Event{first, WM_DESTROY});
    const auto secondBorn = std::find_if(events.begin(), events.end(),
                                         [&](const Event& event) { return event.first == second; });
    ASSERT_NE(firstDestroyed, events.end());
    EXPECT_LT(firstDestroyed, secondBorn);
}

TEST(WindowClass, IsRegisteredWithExactlyTheClassFields)
{
    Window window;
    ASSERT_TRUE(window.create("Class", nullptr, captionStyle, 0));
    char name[32] = {};
    GetClassNameA(window.hwnd, name, sizeof name);
    EXPECT_STREQ(name, "PelkoVeltrane");

    const HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA registered = {};
    ASSERT_TRUE(GetClassInfoA(module, "PelkoVeltrane", &registered));
    EXPECT_EQ(registered.style, 0u);
    EXPECT_EQ(registered.lpfnWndProc, &Window::windowProc);
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    EXPECT_EQ(registered.hInstance, module);
    const HICON icon = LoadIconA(module, MAKEINTRESOURCEA(IDI_APPICON));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(registered.hIcon, icon);
    EXPECT_EQ(registered.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(registered.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(registered.lpszMenuName, nullptr);
}

TEST(WindowLifetime, WithoutAWindowEveryOperationIsHarmless)
{
    Window window;
    window.destroy();
    EXPECT_EQ(window.hwnd, nullptr);
    EXPECT_FALSE(window.setClientSize(200, 200));
    window.centerOnScreen();
    EXPECT_EQ(window.hwnd, nullptr);
}

TEST(WindowLifetime, DestroyEndsTheWindowAndSurvivesOneDestroyedElsewhere)
{
    Window window;
    ASSERT_TRUE(window.create("Doomed", nullptr, captionStyle, 0));
    const HWND first = window.hwnd;
    window.destroy();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(window.hwnd, nullptr);

    ASSERT_TRUE(window.create("Doomed", nullptr, captionStyle, 0));
    ASSERT_TRUE(DestroyWindow(window.hwnd));
    EXPECT_FALSE(window.setClientSize(200, 200));
    window.destroy();
    EXPECT_EQ(window.hwnd, nullptr);
}

TEST(WindowPlacement, SetClientSizeGivesTheClientAreaAndKeepsThePosition)
{
    const struct {
        const char* name;
        DWORD style;
        DWORD exStyle;
        Popups menu;
        int width;
        int height;
        int menuRows;
        int thinnerFrame = 0;
    } cases[] = {
        {"caption, system menu and menu bar", captionStyle, 0, programLikeMenu, 200, 200, 1},
        {"caption without menu bar", captionStyle, 0, {}, 200, 200, 0},
        {"sizing border and menu bar", WS_OVERLAPPEDWINDOW, 0, programLikeMenu, 321, 123, 1},
        // The client area comes out short: the further rows come from it.
        {"menu bar that wraps", captionStyle, 0, wrappingMenu, 200, 200, 2},
        {"menu bar that wraps, sizing border", WS_OVERLAPPEDWINDOW, 0, wrappingMenu, 200, 60, 2},
        // The client area comes out tall.
        {"frame thinner than reckoned", captionStyle, 0, programLikeMenu, 200, 200, 1, 22},
        {"frame thinner than reckoned, sizing border", WS_OVERLAPPEDWINDOW, 0, programLikeMenu, 321, 123, 1, 43},
        {"tool window", WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, {}, 150, 250, 0},
        {"frameless popup", WS_POPUP, 0, {}, 57, 31, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThinFrame frame{c.thinnerFrame};
        Window window;
        window.context = &frame;
        window.handler = memberHandler<ThinFrame, &ThinFrame::handle>;
        ASSERT_TRUE(window.create("Sized", nullptr, c.style, c.exStyle));
        if (!c.menu.empty())
            attachMenu(window.hwnd, c.menu);
        ASSERT_TRUE(SetWindowPos(window.hwnd, nullptr, 37, 53, 0, 0, SWP_NOZORDER | SWP_NOSIZE));

        ASSERT_TRUE(window.setClientSize(c.width, c.height));
        RECT client = {};
        GetClientRect(window.hwnd, &client);
        EXPECT_EQ(client.right - client.left, c.width);
        EXPECT_EQ(client.bottom - client.top, c.height);
        const POINT corner = topLeft(window.hwnd);
        EXPECT_EQ(corner.x, 37);
        EXPECT_EQ(corner.y, 53);
        // One row of menu bar is SM_CYMENU high; the wrapping cases must really wrap.
        const int rowHeight = GetSystemMetrics(SM_CYMENU);
        EXPECT_EQ((menuBarHeight(window.hwnd) + rowHeight - 1) / rowHeight, c.menuRows);
    }
}

TEST(WindowPlacement, CenterOnScreenCentresWhereverTheWindowStands)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Sizes relative to the screen; a negative remainder is halved toward zero.
    const struct {
        const char* name;
        int widthOverScreen;
        int heightOverScreen;
        POINT start;
        POINT expected;
    } cases[] = {
        {"smaller, at the origin", -100, -50, {0, 0}, {50, 25}},
        {"smaller, moved away", -100, -50, {300, 200}, {50, 25}},
        {"odd remainders", -101, -51, {0, 0}, {50, 25}},
        {"odd remainders, moved away", -101, -51, {-40, 17}, {50, 25}},
        {"wider than the screen", 3, -50, {0, 0}, {-1, 25}},
        {"wider and taller, moved away", 3, 5, {120, 80}, {-1, -2}},
        {"taller than the screen", -100, 5, {0, 0}, {50, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        ASSERT_TRUE(window.create("Centred", nullptr, WS_POPUP, 0));
        const int width = screenWidth + c.widthOverScreen;
        const int height = screenHeight + c.heightOverScreen;
        place(window.hwnd, c.start.x, c.start.y, width, height);

        window.centerOnScreen();
        RECT rect = {};
        GetWindowRect(window.hwnd, &rect);
        EXPECT_EQ(rect.left, c.expected.x);
        EXPECT_EQ(rect.top, c.expected.y);
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(rect.bottom - rect.top, height);
    }
}

TEST(WindowPlacement, SizedWithMenuThenCentredAsTheProgramDoes)
{
    Window window;
    ASSERT_TRUE(window.create("Program order", nullptr, captionStyle, 0));
    attachMenu(window.hwnd, programLikeMenu);
    ASSERT_TRUE(window.setClientSize(200, 200));
    window.centerOnScreen();

    RECT outer = {};
    GetWindowRect(window.hwnd, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    RECT client = {};
    GetClientRect(window.hwnd, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 200);
}
