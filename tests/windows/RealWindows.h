#pragma once

#include <functional>
#include <string>

// Real Win32 windows for the backend's tests, through plain types only, so that <windows.h> and
// the stand-in's headers (which spell HWND and the constants as their own) never meet in a unit.
namespace realwin {

using Window = void*;  // an HWND

struct Rect {
    int left, top, right, bottom;
};

// A visible window of the test's own that counts the times it is painted.
Window OpenPaintCounter();
void Close(Window window);
int Paints();
// Asks for the window to be repainted, as something over it moving away would.
void Invalidate(Window window);

// Calls the step at each turn of the message loop that runs next (a timer of 0 ms) until it
// returns true.
void EachTurnUntil(std::function<bool()> step);

// Presses the window's button of that id, as a click would.
void Click(Window window, int id);
// The title bar's close box, as a click on it asks (WM_SYSCOMMAND with SC_CLOSE), and Alt+F4
// as the keyboard brings it; both posted.
void PressCloseBox(Window window);
void PressAltF4(Window window);
// The page that a property sheet shows now.
Window CurrentPage(Window sheet);
// A top-level window of this thread with that caption: the tests run side by side, each in a
// process of its own, on one desktop.
Window FindByCaption(const char* caption);
Rect WindowRect(Window window);
std::string Caption(Window window);
// True when a control of that id is shown in the window, at any depth (in a sheet's page too).
bool ShowsItem(Window window, int id);
Rect WorkArea();

}  // namespace realwin
