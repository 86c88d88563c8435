/*
 * Runs a wizard whose pages share one top-level window. DoModal creates that window, shows the
 * start page and enters the modal loop; EndWizard records the result and marks the sheet as
 * ending. Buttons reach the Press methods through WindowProc or by direct call, the active page
 * answers with a target, and ChangePage and ShowPage carry it out unless a page refuses. Pages
 * must be added before DoModal, and the sheet holds them as plain pointers that it does not
 * delete.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/detail/ModalRun.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate), m_psp{} {
    // Set by default, as the application handles ID_HELP.
    m_psp.dwFlags = PSP_HASHELP;
}

bool CPropertyPage::OnSetActive() {
    return true;
}

bool CPropertyPage::OnKillActive() {
    // A failed UpdateData keeps the wizard on this page, because ChangePage stops when this
    // returns false.
    return UpdateData(true);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

CPropertySheet::CPropertySheet() : m_psh{} {}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    m_pages.push_back(pPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

void CPropertySheet::SetWizardMode() {
    m_psh.dwFlags |= PSH_WIZARD;
}

INT_PTR CPropertySheet::DoModal() {
    if (m_pages.empty()) {
        return -1;
    }
    CWnd* owner = ui::detail::ModalOwner(*this, nullptr);
    CreateTopLevel(owner, CString(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                   WS_EX_DLGMODALFRAME);
    ui::detail::ModalRun run(*this, owner);
    // The window exists by now, so an index left from an earlier run would make ShowPage take that
    // page for the active one.
    m_nActive = -1;
    // Set before the first page is shown, so that buttons chosen in its OnInitDialog or
    // OnSetActive are not overwritten.
    m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    SetActiveWindow();
    // A start page out of range falls back to the first page.
    ShowPage(m_psh.nStartPage < m_pages.size() ? static_cast<int>(m_psh.nStartPage) : 0);
    return run.Loop();
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    m_dwWizButtons = dwFlags;
    Changed();
}

bool CPropertySheet::IsFinishShown() const {
    return (m_dwWizButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
}

bool CPropertySheet::CanPressNext() const {
    return (m_dwWizButtons & PSWIZB_NEXT) != 0 && !IsFinishShown();
}

bool CPropertySheet::CanPressFinish() const {
    return (m_dwWizButtons & PSWIZB_FINISH) != 0 && (m_dwWizButtons & PSWIZB_DISABLEDFINISH) == 0;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

bool CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) {
        return false;
    }
    if (!HasWindow()) {
        // Without a window there is no page to leave, so the index is only stored for DoModal to
        // use.
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return true;
    }
    return ChangePage(nPage);
}

void CPropertySheet::PressBack() {
    CPropertyPage* page = GetActivePage();
    if (page == nullptr) {
        return;
    }
    LRESULT target = page->OnWizardBack();
    if (target != -1) {
        // From page 2 an answer of 0 leads to page 1; from page 0 it gives -1, as does an unknown
        // template id, and ChangePage refuses that.
        ChangePage(target == 0 ? m_nActive - 1 : IndexOfTemplate(target));
    }
}

void CPropertySheet::PressNext() {
    CPropertyPage* page = GetActivePage();
    if (page == nullptr) {
        return;
    }
    LRESULT target = page->OnWizardNext();
    if (target != -1) {
        // On the last page an answer of 0 gives an index equal to the page count, which ChangePage
        // refuses, so the wizard stays there.
        ChangePage(target == 0 ? m_nActive + 1 : IndexOfTemplate(target));
    }
}

void CPropertySheet::PressFinish() {
    CPropertyPage* page = GetActivePage();
    // Asks OnWizardFinish alone; OnKillActive is not called on this path.
    if (page != nullptr && page->OnWizardFinish()) {
        EndWizard(ID_WIZFINISH);
    }
}

void CPropertySheet::PressCancel() {
    if (HasWindow()) {
        EndWizard(IDCANCEL);
    }
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case PSM_SETWIZBUTTONS:
            SetWizardButtons(static_cast<DWORD>(lParam));
            return 0;
        case WM_CLOSE:
            PressCancel();
            return 0;
        case WM_COMMAND:
            // The command id is in the low 16 bits of wParam; the high bits are masked off.
            switch (wParam & 0xFFFF) {
                case ID_WIZBACK:
                    PressBack();
                    return 0;
                case ID_WIZNEXT:
                    PressNext();
                    return 0;
                case ID_WIZFINISH:
                    PressFinish();
                    return 0;
                case IDCANCEL:
                    PressCancel();
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CPropertySheet::EndWizard(int nResult) {
    m_bEnding = true;
    m_nResult = nResult;
    Changed();
}

bool CPropertySheet::ChangePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount() || nPage == m_nActive) {
        return false;
    }
    CPropertyPage* old = GetActivePage();
    // The old page is asked before the new one. If the new page then refuses in ShowPage, the old
    // one stays active although its OnKillActive has already run.
    if (old != nullptr && !old->OnKillActive()) {
        return false;
    }
    return ShowPage(nPage);
}

bool CPropertySheet::ShowPage(int nPage) {
    CPropertyPage* page = m_pages[nPage];
    // A page that already has its window keeps it and what it holds, so going Back does not run
    // OnInitDialog again.
    bool created = !page->HasWindow();
    if (created) {
        page->CreateFromTemplate(nullptr, this);
        if (page->OnInitDialog()) {
            page->FocusFirstTabStop();
        }
    }
    CPropertyPage* old = GetActivePage();
    // The first page of a run is shown even if it refuses, as there is no other page to stay on.
    // On a later refusal nothing has been hidden yet, so the old page remains visible.
    if (!page->OnSetActive() && old != nullptr) {
        return false;
    }
    if (old != nullptr) {
        old->ShowWindow(SW_HIDE);
    }
    m_nActive = nPage;
    page->ShowWindow(SW_SHOW);
    // A new page had its turn above, where a false OnInitDialog leaves the focus where the page
    // put it.
    if (!created) {
        page->FocusFirstTabStop();
    }
    // The sheet has no caption of its own and takes over that of the page shown.
    SetWindowText(page->GetWindowText());
    return true;
}

int CPropertySheet::IndexOfTemplate(LRESULT templateId) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (static_cast<LRESULT>(m_pages[i]->GetTemplateId()) == templateId) {
            return i;
        }
    }
    return -1;
}
