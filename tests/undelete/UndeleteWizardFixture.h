#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/QuorvaneDlg.h"
#include "floppy/DirectoryWalk.h"
#include "platform/ui/App.h"
#include "tests/support/DiskInDrive.h"
#include "tools/Fat12Builder.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

std::vector<fat12::FileRow> RowsOf(const CListCtrl& list);

// What the wizard's active page showed while a message box was up.
struct PageAtBox {
    CString box;
    CString status;
    bool undeleteEnabled;
    bool operator==(const PageAtBox&) const = default;
};
void PrintTo(const PageAtBox& seen, std::ostream* out);
PageAtBox Now(const CWnd& page);

// The scripted user of the wizard tests: it also notes the active page's state at every box.
class UndeleteWizardUser : public TestUser {
public:
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;

    const CPropertySheet* m_sheet = nullptr;
    std::vector<PageAtBox> m_seen;
};

// The program's main dialog as the application's main window, a disk in drive A: of the
// simulated drive, and a scratch directory that is the destination.
class UndeleteWizardTest : public testing::Test, protected DiskInDriveA {
protected:
    UndeleteWizardTest();

    // Runs the main dialog: " &Undelete a file from floppy" is checked, then each act is one run
    // of the undelete wizard, started with "&Next"; then "&Quit".
    void Run(std::vector<std::function<void(CPropertySheet&)>> wizardRuns);

    CUndeletePage1& Page1() { return m_dlg.m_pageUndelete1; }
    CUndeletePage2& Page2() { return m_dlg.m_pageUndelete2; }

    void ExpectUndeleted();
    void ExpectNoFileGiven();

    struct Resources {
        Resources();
    };

    Resources m_resources;
    TempDir m_dir;
    UndeleteWizardUser m_user;
    CWinApp m_app;
    CQuorvaneDlg m_dlg;
};
