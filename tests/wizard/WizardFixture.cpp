/*
 * Drives the main dialog and its two wizards through scripted clicks and notes what the pages show
 * meanwhile. A Wizard record holds the texts, ids and accessors in which recovery and undeletion
 * differ, so one set of steps serves both. Run queues the steps before it opens the modal dialog;
 * they execute inside it and leave their results in the caller's locals, which are checked once
 * Run returns. An answer to a message box has to be queued before the click that raises the box.
 */
#include "tests/wizard/WizardFixture.h"

#include "floppy/CopyNotes.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"
#include "recover/RecoverableFiles.h"
#include "res/Resources.h"
#include "res/resource.h"

// The values are matched to the members of Wizard by position, so a new member needs a value at
// the same place in both records. The lambdas capture nothing, which lets them convert to the
// plain function pointers stored there.
const Wizard kRecovery{
    "Recovery",
    0,
    IDC_RECOVER,
    "Recovering file ...",
    "Please give/select a File to recover !!",
    "Recovery Wizard",
    "Sorry Quorvane can't recover the given file !!\nClick 'Next' and see the list of "
    "recoverable files ...",
    "\nFile Recovered !\n",
    "Recovery Wizard !!",
    MB_OK | MB_ICONINFORMATION,
    false,
    &CQuorvaneDlg::m_sheetRecover,
    [](CQuorvaneDlg& dlg) -> CPropertyPage& { return dlg.m_pageRecover1; },
    [](CQuorvaneDlg& dlg) -> CFileListPage& { return dlg.m_pageRecover2; },
    [](CQuorvaneDlg& dlg) -> CProgressCtrl& { return dlg.m_pageRecover1.m_progress; },
    [](CQuorvaneDlg& dlg) -> CString& { return dlg.m_pageRecover1.m_strFileName; },
};

// The space at the end of the done caption is part of the expected text, and this box has no icon
// flag, unlike the one for recovery.
const Wizard kUndeletion{
    "Undeletion",
    IDC_OP_UNDELETE,
    IDC_UNDELETE,
    "Undeleting file ...",
    "Please give/select a File to undelete !!",
    "Undeletion Wizard",
    "Sorry Quorvane can't undelete the given file !!\nClick 'Next' and see the list of "
    "undeletable files ...",
    "\nFile Undeleted !\n",
    "Undeletion Wizard ",
    MB_OK,
    true,
    &CQuorvaneDlg::m_sheetUndelete,
    [](CQuorvaneDlg& dlg) -> CPropertyPage& { return dlg.m_pageUndelete1; },
    [](CQuorvaneDlg& dlg) -> CFileListPage& { return dlg.m_pageUndelete2; },
    [](CQuorvaneDlg& dlg) -> CProgressCtrl& { return dlg.m_pageUndelete1.m_progress; },
    [](CQuorvaneDlg& dlg) -> CString& { return dlg.m_pageUndelete1.m_strFileName; },
};

// BothWizards is parameterised by pointer, so this overload takes one; a test's parameter is then
// shown by name and not as an address.
void PrintTo(const Wizard* wizard, std::ostream* out) {
    *out << wizard->name;
}

std::vector<Row> RowsOf(const CListCtrl& list) {
    std::vector<Row> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        rows.emplace_back(list.GetItemText(i, 0), list.GetItemText(i, 1));
    }
    return rows;
}

void PrintTo(const PageAtBox& seen, std::ostream* out) {
    *out << "{box \"" << seen.box << "\", status \"" << seen.status << "\", button "
         << (seen.enabled ? "enabled" : "disabled") << "}";
}

namespace {

// Both controls must exist on the page, since the results of GetDlgItem are used unchecked. The
// box text is left empty for the caller to fill in.
PageAtBox StateOf(const CWnd& page, int button) {
    return {"", page.GetDlgItem(IDC_STATUS)->GetWindowText(),
            page.GetDlgItem(button)->IsWindowEnabled()};
}

}  // namespace

int WizardUser::MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) {
    // The state is taken before the base class answers, because the code that raised the box goes
    // on after the answer and may change the page. With no sheet set or no active page, the box is
    // answered but not noted.
    if (const CPropertyPage* page = m_sheet ? m_sheet->GetActivePage() : nullptr) {
        PageAtBox seen = StateOf(*page, m_button);
        seen.box = text;
        m_seen.push_back(seen);
    }
    return TestUser::MessageBox(owner, text, caption, type);
}

// Members are built in the order of their declaration, and m_resources stands before m_app and
// m_dlg, so the resources are installed before the dialog is constructed.
WizardFixture::Resources::Resources() {
    InstallQuorvaneResources();
}

// Only a reference to the wizard is kept, so it must outlive the fixture, as the two global
// records do. Sheet() may be called here because m_dlg is already built when the body runs.
WizardFixture::WizardFixture(const Wizard& wizard) : m_wizard(wizard) {
    m_app.m_pMainWnd = &m_dlg;
    m_user.m_sheet = &Sheet();
    m_user.m_button = m_wizard.button;
}

void WizardFixture::Run(std::vector<std::function<void(CPropertySheet&)>> wizardRuns) {
    // Each wizard step is queued just before its "&Next", so that the boxes a run answers
    // (queued by the run itself) come before the next run in the script.
    m_user.OnDialog(IDD_MAIN_DIALOG, [this, runs = std::move(wizardRuns)](CDialog& main) {
        if (m_wizard.operation != 0) {
            ui::input::Click(main, m_wizard.operation);
        }
        for (const auto& act : runs) {
            m_user.OnWizard(Sheet(), act);
            ui::input::Click(main, IDC_NEXT);
        }
        ui::input::Click(main, IDOK);
    });
    // The call blocks until the script has ended the dialog, so steps may capture the caller's
    // locals by reference.
    m_dlg.DoModal();
}

PageAtBox WizardFixture::Now(const CWnd& page) const {
    return StateOf(page, m_wizard.button);
}

PageAtBox WizardFixture::Busy(const CString& box) const {
    return {box, m_wizard.busy, false};
}

Fat12Builder::Entry WizardFixture::AddListed(Fat12Builder& disk, const std::string& name,
                                             std::vector<std::uint8_t> contents) {
    Fat12Builder::Entry file = disk.AddFile(name, std::move(contents));
    // The file is added complete and deleted afterwards, so its contents are already in place when
    // the entry is marked. The handle is returned by value, so the local one may go.
    return m_wizard.deleted ? file.Deleted() : file;
}

Fat12Builder::Entry WizardFixture::AddListed(Fat12Builder& disk, Fat12Builder::Entry directory,
                                             const std::string& name,
                                             std::vector<std::uint8_t> contents) {
    Fat12Builder::Entry file = disk.AddFile(directory, name, std::move(contents));
    return m_wizard.deleted ? file.Deleted() : file;
}

// The name must not be empty, as its first byte is overwritten. For undeletion "MYFILE.EXT"
// becomes the byte 0xE5 followed by "YFILE.EXT"; for recovery it stays as it is.
std::string WizardFixture::Listed(std::string name) const {
    if (m_wizard.deleted) {
        name[0] = '\xE5';
    }
    return name;
}

std::string WizardFixture::Saved(std::string name) const {
    if (m_wizard.deleted) {
        name[0] = 'x';
    }
    return name;
}

void WizardFixture::PageOneRunsTheTypedPathWithItsButtonDisabledMeanwhile(const TypedFile& typed) {
    Fat12Builder disk;
    // 1000 bytes take two sectors of 512, which leaves 24 bytes unused, so a copy of whole
    // clusters would differ from the expected contents.
    typed.directory ? AddListed(disk, disk.AddDirectory(typed.directory), typed.name, Bytes(1000))
                    : AddListed(disk, typed.name, Bytes(1000));
    Insert(disk);

    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::Type(wizard, IDC_FILE_NAME, typed.typed);
        // Queued first, because the engine runs and shows its box inside the click below.
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        after = Now(FirstPage());
        ui::input::WizardNext(wizard);
        ui::input::WizardFinish(wizard);
    }});

    // Comparing the whole list also proves that no second box was noted during the run.
    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{Busy(m_wizard.done)}));
    EXPECT_EQ(after, kAfterWork);
    // Cut at the size in the entry, under the name without filling spaces.
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{Saved(typed.saved)}));
    EXPECT_EQ(m_dir.Read(Saved(typed.saved)), Bytes(1000));
    EXPECT_FALSE(m_user.ProgressLog(FirstProgress()).empty());
    EXPECT_TRUE(m_user.ProgressLog(ListPage().m_progress).empty());
}

void WizardFixture::ExpectDone() {
    m_user.AnswerBox(m_wizard.done, IDOK, m_wizard.doneCaption, m_wizard.doneType);
}

void WizardFixture::ExpectNoFileGiven() {
    m_user.AnswerBox(m_wizard.noFile, IDOK, m_wizard.noFileCaption, MB_OK);
}

std::vector<Row> WizardTest::ShowFiles(std::optional<CString> leftOut) {
    std::vector<Row> rows;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        if (leftOut) {
            m_user.AnswerBox(*leftOut, IDOK, "Recovery Wizard !!", MB_OK | MB_ICONEXCLAMATION);
        }
        ui::input::Click(wizard, IDC_SHOW_FILES);
        // The rows are copied while the wizard is still open, before the finishing click closes
        // the page that owns the list.
        rows = RowsOf(Page2().m_fileList);
        ui::input::WizardFinish(wizard);
    }});
    return rows;
}

CString WizardTest::LeftOut() {
    CSectorAccess access(Drive(), AfxUnownedBoxes());
    fat12::WalkDamage damage;
    const bool read = RecoverableFiles(access, &damage).has_value();
    Drive().ClearLog();
    CString text;
    for (const std::string& line : fat12::WalkDamageLines(
             damage, read, "recovers", [](const CString& path) { return path; })) {
        // The line break goes between lines and not after the last: "a" and "b" give "a\nb", and
        // no lines give an empty text.
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}
