// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#include "window.h"

#include "resource_ids.h"

Window::~Window()
{
    destroy();
}

bool Window::create(const char* title, HWND parent, DWORD style, DWORD exStyle)
{
    destroy();

    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = module;
    windowClass.hIcon = LoadIconA(module, MAKEINTRESOURCEA(IDI_APPICON));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;
    // Fails harmlessly from the second call on: the class is registered already.
    RegisterClassA(&windowClass);

    // hwnd is stored by windowProc at WM_NCCREATE, before this call returns.
    return CreateWindowExA(exStyle, className, title, style, 0, 0, 0, 0, parent, nullptr, module, this)
        != nullptr;
}

void Window::destroy()
{
    DestroyWindow(hwnd);
    hwnd = nullptr;
}

bool Window::setClientSize(int width, int height)
{
    if (!IsWindow(hwnd))
        return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    const BOOL hasMenu = GetMenu(hwnd) != nullptr;
    RECT rect = {0, 0, width, height};
    AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    const int windowWidth = rect.right - rect.left;
    const int windowHeight = rect.bottom - rect.top;
    if (!SetWindowPos(hwnd, nullptr, 0, 0, windowWidth, windowHeight, SWP_NOZORDER | SWP_NOMOVE))
        return false;
    // AdjustWindowRectEx counts the menu bar as one row, and the frame it reckons need not
    // be the one the window gets: a bar that wraps at this width, as it may on a high-DPI
    // screen, takes its further rows from the client area, and a system that scales the
    // window for DPI, as Wine 10 does, may reckon a taller frame than it draws. Correct the
    // height by what is off, either way.
    RECT client = {};
    GetClientRect(hwnd, &client);
    const int off = height - client.bottom;
    if (off == 0)
        return true;
    return SetWindowPos(hwnd, nullptr, 0, 0, windowWidth, windowHeight + off, SWP_NOZORDER | SWP_NOMOVE)
        != FALSE;
}

void Window::centerOnScreen()
{
    if (!hwnd)
        return;
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Read for every message: the owner may change handler or context at any time.
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (window && window->handler && window->context)
        return window->handler(window->context, hwnd, msg, wParam, lParam);

    if (msg == WM_NCCREATE) {
        auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        created->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
