// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// A thin wrapper round one top-level window of the class "PelkoVeltrane". Every message
// after WM_NCCREATE goes to the owner's handler together with the owner's context.

#include <windows.h>

using MessageHandler = LRESULT (*)(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class Window {
public:
    static constexpr const char* className = "PelkoVeltrane";

    Window() = default;
    // The window's user-data slot holds this object's address: it must not move or be copied.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Destroys the current window, if any, and creates a new one, hidden, at 0,0 with the
    // size granted to 0x0. The owner sets context and handler first.
    bool create(const char* title, HWND parent, DWORD style, DWORD exStyle);
    void destroy();

    // Resizes the window so that its client area is width x height, however many rows its
    // menu bar takes at that width and however thick the system draws its frame; keeps its
    // position.
    bool setClientSize(int width, int height);
    // Centres the window on the screen, wherever it stands and whatever its size.
    void centerOnScreen();

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd = nullptr;
    void* context = nullptr;
    MessageHandler handler = nullptr;
};

// A MessageHandler that calls `member` on the context, taken as an Owner.
template <class Owner, LRESULT (Owner::*member)(HWND, UINT, WPARAM, LPARAM)>
LRESULT memberHandler(void* context, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return (static_cast<Owner*>(context)->*member)(hwnd, msg, wParam, lParam);
}
