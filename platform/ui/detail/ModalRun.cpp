/*
 * Ties a modal run to an object's lifetime: the constructor disables the owner, Loop drives the
 * window through the backend, and the destructor undoes both whichever way the scope is left.
 */
#include "platform/ui/detail/ModalRun.h"

#include <algorithm>

#include "platform/ui/Backend.h"

namespace ui::detail {

CWnd* ModalOwner(const CWnd& window, CWnd* parent) {
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    // A window that owned itself would be disabled for its own run.
    if (owner == &window || owner == nullptr || !owner->HasWindow()) {
        return nullptr;
    }
    return owner;
}

ModalRun::ModalRun(CWnd& window, CWnd* owner)
    : m_window(window),
      m_owner(owner),
      m_ownerWasEnabled(owner && owner->IsWindowEnabled()),
      m_previousActive(CWnd::GetActiveWindow()) {
    if (m_owner != nullptr) {
        m_owner->EnableWindow(false);
    }
}

INT_PTR ModalRun::Loop() {
    if (!m_window.IsWindowVisible()) {
        m_window.ShowWindow(SW_SHOWNORMAL);
    }
    ui::DispatchPostedMessages();
    // The dispatched messages may already have ended the run, leaving the backend nothing to wait
    // for.
    if (!m_window.IsEnding()) {
        ui::Backend().RunModal(m_window);
    }
    return m_window.GetModalResult();
}

ModalRun::~ModalRun() {
    m_window.Detach();
    // Asked afresh, as the owner can lose its window during the run.
    if (m_owner != nullptr && m_owner->HasWindow()) {
        // An owner already disabled by an outer run stays so.
        if (m_ownerWasEnabled) {
            m_owner->EnableWindow(true);
        }
        m_owner->SetActiveWindow();
        return;
    }
    // Only a window that still exists is told apart from one that went away meanwhile.
    const std::vector<CWnd*>& windows = TopLevelWindows();
    if (m_owner == nullptr &&
        std::find(windows.begin(), windows.end(), m_previousActive) != windows.end()) {
        m_previousActive->SetActiveWindow();
    }
}

}  // namespace ui::detail
