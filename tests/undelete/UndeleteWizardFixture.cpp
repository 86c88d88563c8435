/*
 * Drives the undelete wizard through the main dialog and records what its active page shows at
 * each message box. Run queues the main dialog's script, then opens the dialog; the script starts
 * one wizard run per act. While a run shows a box, the scripted user saves a snapshot of the page
 * in m_seen, which tests compare with what they expect.
 */
#include "tests/undelete/UndeleteWizardFixture.h"

#include <ostream>

#include "platform/ui/UserInput.h"
#include "res/Resources.h"
#include "res/resource.h"

std::vector<fat12::FileRow> RowsOf(const CListCtrl& list) {
    std::vector<fat12::FileRow> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1)});
    }
    return rows;
}

void PrintTo(const PageAtBox& seen, std::ostream* out) {
    *out << "{box \"" << seen.box << "\", status \"" << seen.status << "\", Undelete "
         << (seen.undeleteEnabled ? "enabled" : "disabled") << "}";
}

PageAtBox Now(const CWnd& page) {
    return {"", page.GetDlgItem(IDC_STATUS)->GetWindowText(),
            page.GetDlgItem(IDC_UNDELETE)->IsWindowEnabled()};
}

int UndeleteWizardUser::MessageBox(CWnd* owner, const CString& text, const CString& caption,
                                   UINT type) {
    // The snapshot is taken before the answer is given, while the work that raised the box is
    // still under way. Without an active page nothing is noted.
    if (const CPropertyPage* page = m_sheet ? m_sheet->GetActivePage() : nullptr) {
        PageAtBox seen = Now(*page);
        seen.box = text;
        m_seen.push_back(seen);
    }
    return TestUser::MessageBox(owner, text, caption, type);
}

UndeleteWizardTest::Resources::Resources() {
    InstallQuorvaneResources();
}

UndeleteWizardTest::UndeleteWizardTest() {
    m_app.m_pMainWnd = &m_dlg;
    m_user.m_sheet = &m_dlg.m_sheetUndelete;
}

void UndeleteWizardTest::Run(std::vector<std::function<void(CPropertySheet&)>> wizardRuns) {
    m_user.OnDialog(IDD_MAIN_DIALOG, [this, runs = std::move(wizardRuns)](CDialog& main) {
        ui::input::Click(main, IDC_OP_UNDELETE);
        for (const auto& act : runs) {
            // The act is registered before the click, since the click on Next is what opens the
            // wizard.
            m_user.OnWizard(m_dlg.m_sheetUndelete, act);
            ui::input::Click(main, IDC_NEXT);
        }
        ui::input::Click(main, IDOK);
    });
    m_dlg.DoModal();
}

void UndeleteWizardTest::ExpectUndeleted() {
    m_user.AnswerBox("\nFile Undeleted !\n", IDOK, "Undeletion Wizard ", MB_OK);
}

void UndeleteWizardTest::ExpectNoFileGiven() {
    m_user.AnswerBox("Please give/select a File to undelete !!", IDOK, "Undeletion Wizard", MB_OK);
}
