#pragma once

// The window manager's close, from a unit of its own so that Xlib's macros (None, Status, Bool)
// never meet the stand-in's or the toolkit's headers.
namespace x11 {

// Asks the top-level window with that title to close as a window manager does (WM_DELETE_WINDOW
// through WM_PROTOCOLS), over display, the toolkit's own connection (an Xlib Display), and waits
// until the server has handled the request, so that the close is queued on that connection
// when this returns. False when no such window is there.
bool AskToClose(void* display, const char* title);

}  // namespace x11
