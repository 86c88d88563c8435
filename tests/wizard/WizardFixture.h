#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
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

// A row of a file list: the path and the size text.
using Row = std::pair<CString, CString>;
std::vector<Row> RowsOf(const CListCtrl& list);

// What tells the recovery wizard and the undelete wizard apart where both behave alike.
struct Wizard {
    const char* name;
    // The main dialog's radio button that chooses this wizard; 0 for the one checked at first.
    int operation;
    // The button on both pages that runs the engine on the typed path or the chosen row.
    int button;
    const char* busy;
    const char* noFile;
    const char* noFileCaption;
    const char* notFound;
    const char* done;
    const char* doneCaption;
    UINT doneType;
    // Whether the files this wizard lists are the deleted ones: their first byte is the deleted
    // mark in the list and a visible replacement in the saved name.
    bool deleted;
    CPropertySheet CQuorvaneDlg::*sheet;
    CPropertyPage& (*page1)(CQuorvaneDlg&);
    CFileListPage& (*page2)(CQuorvaneDlg&);
    CProgressCtrl& (*progress1)(CQuorvaneDlg&);
    CString& (*typed1)(CQuorvaneDlg&);
};
extern const Wizard kRecovery;
extern const Wizard kUndeletion;
void PrintTo(const Wizard* wizard, std::ostream* out);

// What the wizard's active page showed while a message box was up: the status text and whether
// the page's engine button was enabled.
struct PageAtBox {
    CString box;
    CString status;
    bool enabled;
    bool operator==(const PageAtBox&) const = default;
};
void PrintTo(const PageAtBox& seen, std::ostream* out);
// A page with no work running: no status, its button enabled.
inline const PageAtBox kAfterWork{"", "", true};

// The scripted user of the wizard tests: it also notes the active page's state at every box.
class WizardUser : public TestUser {
public:
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override;

    const CPropertySheet* m_sheet = nullptr;
    int m_button = 0;
    std::vector<PageAtBox> m_seen;
};

// The program's main dialog as the application's main window, a disk in drive A: of the
// simulated drive, and a scratch directory that is the destination; one of the two wizards.
class WizardFixture : public testing::Test, protected DiskInDriveA {
protected:
    explicit WizardFixture(const Wizard& wizard);

    // Runs the main dialog: the wizard's operation is checked, then each act is one run of the
    // wizard, started with "&Next"; then "&Quit".
    void Run(std::vector<std::function<void(CPropertySheet&)>> wizardRuns);

    CPropertySheet& Sheet() { return m_dlg.*m_wizard.sheet; }
    CPropertyPage& FirstPage() { return m_wizard.page1(m_dlg); }
    CFileListPage& ListPage() { return m_wizard.page2(m_dlg); }
    CProgressCtrl& FirstProgress() { return m_wizard.progress1(m_dlg); }

    // The page's status text and engine button now.
    PageAtBox Now(const CWnd& page) const;
    // The page while the engine runs and shows box.
    PageAtBox Busy(const CString& box) const;
    // A file that this wizard lists: deleted for the undelete wizard.
    Fat12Builder::Entry AddListed(Fat12Builder& disk, const std::string& name,
                                  std::vector<std::uint8_t> contents);
    Fat12Builder::Entry AddListed(Fat12Builder& disk, Fat12Builder::Entry directory,
                                  const std::string& name, std::vector<std::uint8_t> contents);
    // The name of a listed entry as the list shows it, and as it is saved, from its 8.3 form.
    std::string Listed(std::string name) const;
    std::string Saved(std::string name) const;

    // A file typed on page one, in the root or in a directory.
    struct TypedFile {
        const char* directory;  // nullptr: the root
        const char* name;
        const char* typed;
        const char* saved;  // as the live entry would be named
    };
    // Types the file's path on page one and runs the engine on it: the button is disabled and
    // the status shown while the box is up, both back after; only page one's progress moves.
    void PageOneRunsTheTypedPathWithItsButtonDisabledMeanwhile(const TypedFile& typed);

    // The answers of the usual boxes.
    void ExpectDone();
    void ExpectNoFileGiven();

    struct Resources {
        Resources();
    };

    const Wizard& m_wizard;
    Resources m_resources;
    TempDir m_dir;
    WizardUser m_user;
    CWinApp m_app;
    CQuorvaneDlg m_dlg{DriveA()};
};

// The recovery wizard.
class WizardTest : public WizardFixture {
protected:
    WizardTest() : WizardFixture(kRecovery) {}

    // One wizard run that goes to page 2 and shows the recoverable files; the rows shown. leftOut,
    // when given, is the text of the box that must follow the filled list.
    std::vector<Row> ShowFiles(std::optional<CString> leftOut = std::nullopt);
    // What the recoverable listing of the disk in drive A: leaves out, in the words of the box
    // after the list, from a listing of its own (whose reads are then taken off the drive's log).
    CString LeftOut();

    CRecoverPage1& Page1() { return m_dlg.m_pageRecover1; }
    CRecoverPage2& Page2() { return m_dlg.m_pageRecover2; }

    void ExpectRecovered() { ExpectDone(); }
};

// The undelete wizard.
class UndeleteWizardTest : public WizardFixture {
protected:
    UndeleteWizardTest() : WizardFixture(kUndeletion) {}

    CUndeletePage1& Page1() { return m_dlg.m_pageUndelete1; }
    CUndeletePage2& Page2() { return m_dlg.m_pageUndelete2; }
};

// Either wizard, as the test's parameter.
class BothWizards : public WizardFixture, public testing::WithParamInterface<const Wizard*> {
protected:
    BothWizards() : WizardFixture(*GetParam()) {}
};
