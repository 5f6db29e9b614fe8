// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "solver_window.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "resource_ids.h"
#include "solver.h"
#include "window_test_support.h"

namespace {

// What the window must hold: the board, and the solution that core's solver leaves for it.
struct Model {
    Board board;
    PressList solution;
    bool showSolution = true;

    void toggle(std::int32_t x, std::int32_t y)
    {
        board.setCell(x, y, !board.cell(x, y));
        solveMinimal(board, solution);
    }
};

void dropQueuedMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class SolverWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.context = &window;
        window.handler = SolverWindow::dispatch;
        ASSERT_TRUE(window.create("Veltrane test", nullptr, captionStyle, 0));
        ASSERT_TRUE(window.setClientSize(SolverWindow::boardPixels, SolverWindow::boardPixels));
    }

    void TearDown() override
    {
        window.destroy();
        // WM_DESTROY posted WM_QUIT; a later message box would end at once on it.
        dropQueuedMessages();
    }

    LRESULT send(UINT msg, int x, int y)
    {
        return SendMessageA(window.hwnd, msg, MK_LBUTTON, MAKELPARAM(x, y));
    }
    LRESULT click(int x, int y) { return send(WM_LBUTTONDOWN, x, y); }
    LRESULT command(WPARAM wParam, LPARAM lParam = 0)
    {
        return SendMessageA(window.hwnd, WM_COMMAND, wParam, lParam);
    }

    void load(const Model& model)
    {
        window.board = model.board;
        window.solution = model.solution;
        window.showSolution = model.showSolution;
    }

    void expectHolds(const Model& model)
    {
        EXPECT_TRUE(sameBoard(window.board, model.board));
        EXPECT_EQ(window.solution, model.solution);
        EXPECT_EQ(window.showSolution, model.showSolution);
    }

    SolverWindow window;
};

Model centreLit()
{
    Model model;
    model.toggle(2, 2);
    return model;
}

} // namespace

TEST_F(SolverWindowTest, ClickTogglesTheOneCellUnderThePixel)
{
    const struct {
        int x, y;
        std::int32_t column, row;
    } cases[] = {
        {0, 0, 0, 0},     {39, 39, 0, 0},   {40, 0, 1, 0},     {39, 40, 0, 1},   {40, 39, 1, 0},
        {80, 40, 2, 1},   {119, 79, 2, 1},  {199, 0, 4, 0},    {0, 199, 0, 4},   {199, 199, 4, 4},
        {100, 100, 2, 2}, {160, 120, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
        load(Model{});
        Model expected;
        expected.toggle(c.column, c.row);

        EXPECT_EQ(click(c.x, c.y), 0);
        expectHolds(expected);
    }
}

TEST_F(SolverWindowTest, ClicksOffTheBoardChangeNothing)
{
    const struct {
        int x, y;
    } cases[] = {{200, 0}, {0, 200}, {200, 200}, {239, 100}, {100, 240}, {1000, 5}, {65535, 65535},
                 // Words are unsigned: -1 is 65535, far off the board, not column 0.
                 {-1, 5}, {5, -1}, {-40, -40}};
    const Model before = centreLit();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
        load(before);
        EXPECT_EQ(click(c.x, c.y), 0);
        expectHolds(before);
    }
}

TEST_F(SolverWindowTest, BoardWithoutSolutionKeepsThePreviousDots)
{
    // From the start: the top-left cell alone has no solution, so no dot appears.
    click(0, 0);
    Model topLeft;
    topLeft.board.setCell(0, 0, true);
    ASSERT_FALSE(isSolvable(topLeft.board));
    expectHolds(topLeft);
    EXPECT_TRUE(window.solution.empty());

    // After the centre's solution, adding the top-left cell leaves that solution on screen.
    load(Model{});
    click(100, 100);
    const PressList centreSolution = window.solution;
    ASSERT_FALSE(centreSolution.empty());
    click(0, 0);
    EXPECT_TRUE(window.board.cell(0, 0));
    EXPECT_TRUE(window.board.cell(2, 2));
    EXPECT_EQ(window.solution, centreSolution);
}

TEST_F(SolverWindowTest, TwoClicksOnACellRestoreBoardAndSolution)
{
    const Model before = centreLit();
    for (std::int32_t cell = 0; cell < Board::cellCount; ++cell) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        load(before);
        const int x = cell % Board::side * SolverWindow::cellSize + 5;
        const int y = cell / Board::side * SolverWindow::cellSize + 5;
        click(x, y);
        click(x, y);
        expectHolds(before);
    }
}

TEST_F(SolverWindowTest, AnyRunOfClicksHoldsTheBoardAndTheSolverResult)
{
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pixel(0, 219);
    Model model;
    for (int step = 0; step < 400; ++step) {
        const int x = pixel(random);
        const int y = pixel(random);
        click(x, y);
        model.toggle(x / 40, y / 40);
        ASSERT_TRUE(sameBoard(window.board, model.board)) << "step " << step;
        ASSERT_EQ(window.solution, model.solution) << "step " << step;
    }
}

TEST_F(SolverWindowTest, CommandsChangeWhatTheyNameAndNothingElse)
{
    // A solvable board whose stored dots are not its solution, so any solving shows.
    Model start = centreLit();
    start.solution = {3, 17};

    auto onAll = [](Model& m) { m.board.setAllOn(); solveMinimal(m.board, m.solution); };
    auto offAll = [](Model& m) { m.board.setAllOff(); m.solution.clear(); };
    auto flip = [](Model& m) { m.showSolution = !m.showSolution; };
    auto nothing = [](Model&) {};
    const struct {
        const char* name;
        std::vector<WPARAM> commands;
        void (*apply)(Model&);
    } cases[] = {
        {"O&n all", {IDM_EDIT_ON_ALL}, onAll},
        {"O&n all with a notification code", {MAKEWPARAM(IDM_EDIT_ON_ALL, 1)}, onAll},
        {"O&ff all", {IDM_EDIT_OFF_ALL}, offAll},
        {"&Solution", {IDM_VIEW_SOLUTION}, flip},
        {"&Solution twice", {IDM_VIEW_SOLUTION, IDM_VIEW_SOLUTION}, nothing},
        {"unknown 0", {0}, nothing},
        {"unknown 6000", {6000}, nothing},
        {"unknown 6006", {6006}, nothing},
        {"unknown 0xFFFF", {0xFFFF}, nothing},
        {"unknown in the low word", {MAKEWPARAM(7, IDM_EDIT_OFF_ALL)}, nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(start);
        Model expected = start;
        for (WPARAM wParam : c.commands)
            EXPECT_EQ(command(wParam, 12345), 0);
        c.apply(expected);

        expectHolds(expected);
    }
    load(Model{});
    command(IDM_EDIT_ON_ALL);
    EXPECT_FALSE(window.solution.empty());
}

TEST_F(SolverWindowTest, OtherMouseButtonsChangeNothing)
{
    const UINT messages[] = {WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_RBUTTONDBLCLK, WM_MBUTTONDOWN,
                             WM_MBUTTONUP,   WM_MBUTTONDBLCLK, WM_LBUTTONUP};
    const Model before = centreLit();
    for (UINT msg : messages) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << msg);
        load(before);
        send(msg, 20, 20);
        expectHolds(before);
    }
}

TEST_F(SolverWindowTest, EveryPopupSetsTheSolutionCheckMarkFromTheOverlay)
{
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, IDM_VIEW_SOLUTION, "&Solution");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    ASSERT_TRUE(SetMenu(window.hwnd, bar));
    auto checked = [&] { return (GetMenuState(bar, IDM_VIEW_SOLUTION, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    auto popup = [&](WPARAM menu, LPARAM position) {
        EXPECT_EQ(SendMessageA(window.hwnd, WM_INITMENUPOPUP, menu, position), 0);
    };
    const WPARAM viewMenu = reinterpret_cast<WPARAM>(view);
    const WPARAM systemMenu = reinterpret_cast<WPARAM>(GetSystemMenu(window.hwnd, FALSE));

    EXPECT_FALSE(checked());
    popup(viewMenu, 0);
    EXPECT_TRUE(checked());
    command(IDM_VIEW_SOLUTION);
    EXPECT_TRUE(checked()) << "the mark changes only when a popup opens";
    popup(systemMenu, MAKELPARAM(0, TRUE));
    EXPECT_FALSE(checked());
    popup(viewMenu, 3);
    EXPECT_FALSE(checked());
    command(IDM_VIEW_SOLUTION);
    popup(0, 0);
    EXPECT_TRUE(checked());
}

TEST_F(SolverWindowTest, EveryWayOfClosingPostsQuitWithZero)
{
    const struct {
        const char* name;
        void (*close)(SolverWindow&);
    } cases[] = {
        {"E&xit", [](SolverWindow& w) { EXPECT_EQ(SendMessageA(w.hwnd, WM_COMMAND, IDM_FILE_EXIT, 0), 0); }},
        {"close box", [](SolverWindow& w) { SendMessageA(w.hwnd, WM_CLOSE, 0, 0); }},
        {"system menu Close", [](SolverWindow& w) { SendMessageA(w.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"destroy", [](SolverWindow& w) { w.destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window.create("Veltrane test", nullptr, captionStyle, 0));
        dropQueuedMessages();
        const HWND hwnd = window.hwnd;
        MSG msg = {};
        ASSERT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

        c.close(window);
        EXPECT_FALSE(IsWindow(hwnd));
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(msg.wParam, 0u);
    }
}

TEST(SolverWindowObjects, StartsEmptyAndReleasesExactlyWhatItCreated)
{
    HGDIOBJ created[3] = {};
    {
        SolverWindow window;
        EXPECT_EQ(window.hwnd, nullptr);
        EXPECT_EQ(window.context, nullptr);
        EXPECT_EQ(window.handler, nullptr);
        EXPECT_TRUE(window.board.isAllOff());
        EXPECT_TRUE(window.showSolution);
        EXPECT_TRUE(window.solution.empty());
        EXPECT_EQ(window.litBrush, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(window.unlitBrush, GetStockObject(BLACK_BRUSH));

        const struct {
            HBRUSH brush;
            COLORREF colour;
        } brushes[] = {{window.dotBrush, RGB(0, 150, 0)}, {window.gridBrush, RGB(150, 0, 0)}};
        for (const auto& b : brushes) {
            LOGBRUSH logical = {};
            ASSERT_EQ(GetObjectA(b.brush, sizeof logical, &logical), static_cast<int>(sizeof logical));
            EXPECT_EQ(logical.lbStyle, static_cast<UINT>(BS_SOLID));
            EXPECT_EQ(logical.lbColor, b.colour);
        }
        LOGPEN pen = {};
        ASSERT_EQ(GetObjectA(window.dotPen, sizeof pen, &pen), static_cast<int>(sizeof pen));
        EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(pen.lopnWidth.x, 2);
        EXPECT_EQ(pen.lopnColor, RGB(0, 150, 0));

        created[0] = window.dotBrush;
        created[1] = window.gridBrush;
        created[2] = window.dotPen;
        EXPECT_EQ(GetObjectType(created[0]), static_cast<DWORD>(OBJ_BRUSH));
        EXPECT_EQ(GetObjectType(created[1]), static_cast<DWORD>(OBJ_BRUSH));
        EXPECT_EQ(GetObjectType(created[2]), static_cast<DWORD>(OBJ_PEN));
    }
    for (HGDIOBJ object : created)
        EXPECT_EQ(GetObjectType(object), 0u);
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(SolverWindowObjects, DestroyedWithItsWindowOpenKeepsTheLastMessagesFromItsMembers)
{
    HWND hwnd = nullptr;
    {
        SolverWindow window;
        window.context = &window;
        window.handler = SolverWindow::dispatch;
        ASSERT_TRUE(window.create("Veltrane test", nullptr, captionStyle, 0));
        dropQueuedMessages();
        hwnd = window.hwnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
    // Only the object's own WM_DESTROY handler posts WM_QUIT; default processing does not.
    MSG msg = {};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
