/*
 * Plays the window manager's part in closing a window: finds it by title among the root window's
 * children, then sends it the WM_DELETE_WINDOW message. It works on the toolkit's own connection,
 * so the toolkit's event loop later picks the message up.
 */
#include "tests/e2e/X11Close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>

namespace x11 {
namespace {

std::string TitleOf(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A window without the
    // property leaves the title empty.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

}  // namespace

bool AskToClose(void* toolkitDisplay, const char* title) {
    auto* display = static_cast<Display*>(toolkitDisplay);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return false;
    }
    Window found = 0;
    // Just the root's direct children are looked at, and the first match wins.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (TitleOf(display, children[i]) == title) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    if (found == 0) {
        return false;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = found;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // here the toolkit itself.
    XSendEvent(display, found, False, NoEventMask, &event);
    // The event comes back on this connection before the reply does.
    XSync(display, False);
    return true;
}

}  // namespace x11
