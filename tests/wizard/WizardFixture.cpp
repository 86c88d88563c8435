#include "tests/wizard/WizardFixture.h"

#include <ostream>

#include "platform/ui/UserInput.h"
#include "res/Resources.h"
#include "res/resource.h"

std::vector<Row> RowsOf(const CListCtrl& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        rows.emplace_back(list.GetItemText(i, 0), list.GetItemText(i, 1));
    }
    return rows;
}

CString StatusOf(const CWnd& page) {
    return page.GetDlgItem(IDC_STATUS)->GetWindowText();
}

bool RecoverEnabled(const CWnd& page) {
    return page.GetDlgItem(IDC_RECOVER)->IsWindowEnabled();
}

void PrintTo(const PageAtBox& seen, std::ostream* out) {
    *out << "{box \"" << seen.box << "\", status \"" << seen.status << "\", Recover "
         << (seen.recoverEnabled ? "enabled" : "disabled") << "}";
}

int WizardUser::MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
    if (const CPropertyPage* page = m_sheet ? m_sheet->GetActivePage() : nullptr) {
        m_seen.push_back({text, StatusOf(*page), RecoverEnabled(*page)});
    }
    return TestUser::MessageBox(owner, text, caption, type);
}

WizardTest::Resources::Resources() {
    InstallQuorvaneResources();
}

WizardTest::WizardTest() {
    m_app.m_pMainWnd = &m_dlg;
    m_user.m_sheet = &m_dlg.m_sheetRecover;
}

void WizardTest::Run(std::vector<std::function<void(CPropertySheet&)>> wizardRuns) {
    // Each wizard step is queued just before its "&Next", so that the boxes a run answers
    // (queued by the run itself) come before the next run in the script.
    m_user.OnDialog(IDD_MAIN_DIALOG, [this, runs = std::move(wizardRuns)](CDialog& main) {
        for (const auto& act : runs) {
            m_user.OnWizard(m_dlg.m_sheetRecover, act);
            ui::input::Click(main, IDC_NEXT);
        }
        ui::input::Click(main, IDOK);
    });
    m_dlg.DoModal();
}

std::vector<Row> WizardTest::ShowFiles() {
    std::vector<Row> rows;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(Page2().m_fileList);
        ui::input::WizardFinish(wizard);
    }});
    return rows;
}

void WizardTest::ExpectRecovered() {
    m_user.AnswerBox("\nFile Recovered !\n", IDOK, "Recovery Wizard !!",
                     MB_OK | MB_ICONINFORMATION);
}

void WizardTest::ExpectNoFileGiven() {
    m_user.AnswerBox("Please give/select a File to recover !!", IDOK, "Recovery Wizard", MB_OK);
}
