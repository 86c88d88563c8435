/*
 * Opens, watches and operates real windows for tests that are themselves blocked in a modal
 * message loop. A test sets a step first and then starts the loop, whose timer messages run the
 * step. Clicks and keys are posted, so their effect shows only at a later turn. The paint count
 * and the step are shared by the whole process, so paints are best compared as a difference and
 * only one step is held at a time.
 */
#include "tests/windows/RealWindows.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstring>
#include <utility>

namespace realwin {
namespace {

int g_paints = 0;
std::function<bool()> g_step;

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // BeginPaint clears the update region. Without it Windows would keep sending WM_PAINT for
        // the same area.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CALLBACK Turn(HWND, UINT, UINT_PTR timer, DWORD) {
    if (g_step()) {
        // The timer has no window, so it is ended by the id that the callback receives.
        KillTimer(nullptr, timer);
    }
}

Rect FromRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

struct FoundWindow {
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<FoundWindow*>(param);
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    // The whole caption must match. TRUE goes on to the next window, FALSE ends the search at the
    // first match.
    if (std::strcmp(text, search.caption) != 0) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

struct ShownItem {
    int id;
    bool found;
};

BOOL CALLBACK MatchShownItem(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<ShownItem*>(param);
    // IsWindowVisible also requires visible parents, so a control on a hidden page does not count.
    if (GetDlgCtrlID(window) == search.id && IsWindowVisible(window)) {
        search.found = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

Window OpenPaintCounter() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CountPaints;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuorvaneTestPaints";
    RegisterClassA(&windowClass);
    // Wine's desktop is now and then away for a moment while many tests start at once (its
    // process started afresh): the first window of a test waits for it a while.
    HWND window = nullptr;
    // Twenty tries with 19 pauses of 500 ms wait about 9.5 seconds at most; after that the caller
    // gets null.
    for (int tries = 0; window == nullptr && tries < 20; ++tries) {
        if (tries > 0) {
            Sleep(500);
        }
        window = CreateWindowA("QuorvaneTestPaints", "watched", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                               0, 100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    if (window != nullptr) {
        // Sends the pending first paint directly, before any message loop runs.
        UpdateWindow(window);
    }
    return window;
}

void Close(Window window) {
    DestroyWindow(static_cast<HWND>(window));
}

int Paints() {
    return g_paints;
}

void Invalidate(Window window) {
    InvalidateRect(static_cast<HWND>(window), nullptr, TRUE);
}

void EachTurnUntil(std::function<bool()> step) {
    // Replaces any earlier step. Whatever the step captures by reference must live until it has
    // returned true.
    g_step = std::move(step);
    SetTimer(nullptr, 0, 0, &Turn);
}

void Click(Window window, int id) {
    PostMessageA(static_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void PressCloseBox(Window window) {
    PostMessageA(static_cast<HWND>(window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PressAltF4(Window window) {
    // The context code (bit 29) says that Alt is down.
    PostMessageA(static_cast<HWND>(window), WM_SYSKEYDOWN, VK_F4, LPARAM{1} | (LPARAM{1} << 29));
}

Window CurrentPage(Window sheet) {
    return PropSheet_GetCurrentPageHwnd(static_cast<HWND>(sheet));
}

Window FindByCaption(const char* caption) {
    FoundWindow search{caption, nullptr};
    // Looks only at this thread's windows, so equal captions in other test processes are not
    // found.
    EnumThreadWindows(GetCurrentThreadId(), &MatchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Rect WindowRect(Window window) {
    RECT place{};
    GetWindowRect(static_cast<HWND>(window), &place);
    return FromRect(place);
}

std::string Caption(Window window) {
    char text[256] = {};
    GetWindowTextA(static_cast<HWND>(window), text, sizeof text);
    return text;
}

bool ShowsItem(Window window, int id) {
    ShownItem search{id, false};
    EnumChildWindows(static_cast<HWND>(window), &MatchShownItem, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Rect WorkArea() {
    RECT area{};
    // The work area leaves out the taskbar.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return FromRect(area);
}

}  // namespace realwin
