#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/QuorvaneDlg.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/App.h"
#include "tests/support/DiskInDrive.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

// A row of the recoverable-file list: the path and the size text.
using Row = std::pair<CString, CString>;
std::vector<Row> RowsOf(const CListCtrl& list);

CString StatusOf(const CWnd& page);
bool RecoverEnabled(const CWnd& page);

// What the wizard's active page showed while a message box was up.
struct PageAtBox {
    CString box;
    CString status;
    bool recoverEnabled;
    bool operator==(const PageAtBox&) const = default;
};
void PrintTo(const PageAtBox& seen, std::ostream* out);

// The scripted user of the wizard tests: it also notes the active page's state at every box.
class WizardUser : public TestUser {
public:
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;

    const CPropertySheet* m_sheet = nullptr;
    std::vector<PageAtBox> m_seen;
};

// The program's main dialog as the application's main window, a disk in drive A: of the
// simulated drive, and a scratch directory that is the destination.
class WizardTest : public testing::Test, protected DiskInDriveA {
protected:
    WizardTest();

    // Runs the main dialog: each act is one run of the recovery wizard, started with "&Next";
    // then "&Quit".
    void Run(std::vector<std::function<void(CPropertySheet&)>> wizardRuns);
    // One wizard run that goes to page 2 and shows the recoverable files; the rows shown.
    std::vector<Row> ShowFiles();

    CRecoverPage1& Page1() { return m_dlg.m_pageRecover1; }
    CRecoverPage2& Page2() { return m_dlg.m_pageRecover2; }

    // The answers of the usual boxes.
    void ExpectRecovered();
    void ExpectNoFileGiven();

    struct Resources {
        Resources();
    };

    Resources m_resources;
    TempDir m_dir;
    WizardUser m_user;
    CWinApp m_app;
    CQuorvaneDlg m_dlg;
};
