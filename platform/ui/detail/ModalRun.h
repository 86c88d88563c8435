#pragma once

#include "platform/ui/Wnd.h"

namespace ui::detail {

// The owner of a modal window: the parent given, else the main window unless that is the window
// itself; null when it has no window.
CWnd* ModalOwner(const CWnd& window, CWnd* parent);

// One modal run: the owner is disabled while it lasts; at its end, however the run ends, the
// window is destroyed and the owner enabled again (when it was) and activated. A window without
// an owner gives the activation back to the window that had it.
class ModalRun {
public:
    ModalRun(CWnd& window, CWnd* owner);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // Once the window is set up: shows it if it is not shown yet, runs the messages posted
    // meanwhile, then the backend's loop unless they ended the run already. The run's result.
    INT_PTR Loop();

private:
    CWnd& m_window;
    CWnd* m_owner;
    bool m_ownerWasEnabled;
    CWnd* m_previousActive;
};

}  // namespace ui::detail
