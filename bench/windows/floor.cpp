// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// The cost floor for Veltrane's figures: the emptiest program of the same kind, one window of
// the same style with a 200x200 client area that paints nothing. Built with FLOOR_GROWS_VECTOR
// it also grows one std::vector, as Veltrane's lists grow: the size floor for a program
// that uses the standard C++ runtime.
//
// With no argument it stays until it is closed. With the argument "first-paint" it ends
// after its first WM_PAINT and returns, as its exit code, the microseconds from the start
// of its process to the end of that WM_PAINT, as the process itself sees them.
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

constexpr const char* floorClass = "VeltraneFloor";
bool endAfterFirstPaint = false;

// Microseconds since the process was created, from the process's own creation time.
int microsecondsSinceStart()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = created.dwLowDateTime;
    a.HighPart = created.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    return static_cast<int>((b.QuadPart - a.QuadPart) / 10);
}

LRESULT CALLBACK floorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        BeginPaint(hwnd, &paintStruct);
        EndPaint(hwnd, &paintStruct);
        if (endAfterFirstPaint)
            PostQuitMessage(microsecondsSinceStart());
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    endAfterFirstPaint = std::strcmp(commandLine, "first-paint") == 0;

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = floorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = floorClass;
    RegisterClassA(&windowClass);

    // The same window as Veltrane's, in the same place: 200x200 inside, centred on the screen.
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame = {0, 0, 200, 200};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
#ifdef FLOOR_GROWS_VECTOR
    std::vector<int> widths;
    widths.push_back(width);
    width = widths.back();
#endif
    HWND hwnd = CreateWindowExA(0, floorClass, "Veltrane floor", style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                                instance, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);

    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
