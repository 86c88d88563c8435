#include "platform/ui/detail/ModalRun.h"

namespace ui::detail {

CWnd* ModalOwner(const CWnd& window, CWnd* parent) {
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    if (owner == &window || owner == nullptr || !owner->HasWindow()) {
        return nullptr;
    }
    return owner;
}

ModalRun::ModalRun(CWnd& window, CWnd* owner)
    : m_window(window), m_owner(owner), m_ownerWasEnabled(owner && owner->IsWindowEnabled()) {
    if (m_owner != nullptr) {
        m_owner->EnableWindow(false);
    }
}

ModalRun::~ModalRun() {
    m_window.Detach();
    if (m_owner != nullptr && m_owner->HasWindow()) {
        if (m_ownerWasEnabled) {
            m_owner->EnableWindow(true);
        }
        m_owner->SetActiveWindow();
    }
}

}  // namespace ui::detail
