/*
 * Builds a dialog's window and controls from a template, runs it modally and moves data between
 * its controls and members. DoModal creates the window, OnInitDialog fills the controls through
 * UpdateData, and OnOK reads them back the same way before it ends the dialog. UpdateData picks
 * the direction and passes a CDataExchange to DoDataExchange, which a derived class overrides to
 * call the DDX functions. EndDialog records the result that DoModal's loop is to end with.
 */
#include "platform/ui/Dialog.h"

#include <memory>
#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/detail/ModalRun.h"

namespace {

// A kind without a class of its own becomes a plain CWnd, so no template entry is skipped.
std::unique_ptr<CWnd> MakeControl(ui::ControlKind kind) {
    switch (kind) {
        case ui::ControlKind::PushButton:
        case ui::ControlKind::RadioButton:
            return std::make_unique<CButton>();
        case ui::ControlKind::ListView:
            return std::make_unique<CListCtrl>();
        case ui::ControlKind::Progress:
            return std::make_unique<CProgressCtrl>();
        default:
            return std::make_unique<CWnd>();
    }
}

// The control that an exchange names; a dialog without it is a programming error, reported
// (and null when the backend lets the program go on).
CWnd* ExchangedControl(CDataExchange* pDX, int nIDC, const char* exchange) {
    CWnd* control = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr) {
        ui::Backend().ProgrammingError(
            CString(exchange) + " on control " + std::to_string(nIDC) + ", which dialog " +
            std::to_string(pDX->m_pDlgWnd->GetTemplateId()) + " does not have");
    }
    return control;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* control = ExchangedControl(pDX, nIDC, "DDX_Text");
    if (control == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = control->GetWindowText();
    } else {
        control->SetWindowText(value);
    }
}

// Saving takes the position of the first checked button. Loading checks the button at value and
// clears the others: in a group of three, 1 gives 0, 1, 0, while -1 clears the whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* first = ExchangedControl(pDX, nIDC, "DDX_Radio");
    if (first == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = -1;
    }
    int index = 0;
    for (CButton* radio : ui::RadioGroupOf(*first)) {
        if (!pDX->m_bSaveAndValidate) {
            radio->SetCheck(index == value ? 1 : 0);
        } else if (value == -1 && radio->GetCheck() != 0) {
            value = index;
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // The same exchange runs again on each UpdateData, so an object that already has its window is
    // left alone and keeps its contents.
    if (rControl.HasWindow()) {
        return;
    }
    CWnd* item = ExchangedControl(pDX, nIDC, "DDX_Control");
    if (item != nullptr && item->GetTemplate() != nullptr) {
        rControl.Attach(pDX->m_pDlgWnd, *item->GetTemplate());
    }
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    // Checked before a window exists or the owner is involved, so returning -1 leaves nothing to
    // undo.
    if (GetDialogTemplate() == nullptr) {
        return -1;
    }
    CWnd* owner = ui::detail::ModalOwner(*this, m_pParentWnd);
    CreateFromTemplate(owner, nullptr);
    ui::detail::ModalRun run(*this, owner);
    SetActiveWindow();
    // When an override returns false, the focus stays where that override left it.
    if (OnInitDialog()) {
        FocusFirstTabStop();
    }
    return run.Loop();
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    // Both fields are set before Changed runs, so code it reaches sees the final result.
    m_bEnding = true;
    m_nResult = nResult;
    Changed();
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    if (!m_bHasWindow) {
        return false;
    }
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

const ui::DialogTemplate* CDialog::GetDialogTemplate() const {
    return ui::FindDialogTemplate(static_cast<int>(m_nIDTemplate));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // Sent on as a command, so the message map runs the same OnCancel, overridden or not, as
        // the Cancel button does.
        return CWnd::WindowProc(WM_COMMAND, IDCANCEL, 0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CDialog::CreateFromTemplate(CWnd* pOwner, CWnd* pParent) {
    const ui::DialogTemplate* tmpl = GetDialogTemplate();
    if (tmpl == nullptr) {
        return false;
    }
    CString caption = tmpl->caption ? tmpl->caption : "";
    if (pParent != nullptr) {
        CreateChild(pParent, caption, tmpl->style);
    } else {
        CreateTopLevel(pOwner, caption, tmpl->style, tmpl->exStyle);
    }
    // Template units are scaled to the client size by 2 across and 17/8 down: 200 by 80 becomes
    // 400 by 170.
    m_rectClient = {0, 0, tmpl->cx * 2, tmpl->cy * 17 / 8};
    for (const ui::ControlTemplate& control : tmpl->controls) {
        // m_ownedChildren keeps the control alive; the raw pointer stays valid when the container
        // grows, because only the owning pointers move.
        CWnd* made = m_ownedChildren.emplace_back(MakeControl(control.kind)).get();
        made->Attach(this, control);
    }
    return true;
}

void CDialog::FocusFirstTabStop() {
    for (CWnd* control : m_children) {
        if (ui::IsTabStop(*control)) {
            ui::TabLanding(*control).SetFocus();
            return;
        }
    }
}
