// What the recovery wizard and the undelete wizard do alike, run by the main dialog: each test
// runs once for each wizard.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/Interruption.h"
#include "platform/ui/File.h"
#include "platform/ui/UserInput.h"
#include "res/resource.h"
#include "tests/support/CallAtOpen.h"
#include "tests/wizard/WizardFixture.h"

// Drives the main dialog's wizards through scripted input, with the same checks for the recovery
// and the undelete wizard. A test builds a FAT12 disk, inserts it and hands Run one script for
// each opening of the wizard; the script presses buttons on the sheet and keeps what it sees in
// locals for the checks after Run. What differs between the wizards comes from m_wizard and from
// helpers such as AddListed, Listed and Saved. A box that a click brings up has to be expected
// before that click, because it is answered while the click is still running.
INSTANTIATE_TEST_SUITE_P(, BothWizards, testing::Values(&kRecovery, &kUndeletion),
                         [](const testing::TestParamInfo<const Wizard*>& info) {
                             // The name becomes the end of the test's name, so the two wizards
                             // need distinct names made of characters GoogleTest accepts there.
                             return std::string(info.param->name);
                         });

TEST_P(BothWizards, EachPageSetsTheWizardButtonsOnEntering) {
    Insert(Fat12Builder());
    std::vector<DWORD> buttons;
    Run({[&](CPropertySheet& wizard) {
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardNext(wizard);
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardBack(wizard);
        // Read again after Back: page one has to set its own buttons at each entering, or page
        // two's Back and Finish would still be showing.
        buttons.push_back(wizard.GetWizardButtons());
        // Page one offers no Finish, so the script returns to page two to end the wizard.
        ui::input::WizardNext(wizard);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(buttons, (std::vector<DWORD>{PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_FINISH, PSWIZB_NEXT}));
}

TEST_P(BothWizards, AnExceptionLeavingTheWizardEndsItSilently) {
    Insert(Fat12Builder());
    // The second script opens the wizard again after the throw, so the checks below also cover a
    // main dialog that goes on working.
    Run({[](CPropertySheet&) { throw CFileException(CFileException::diskFull, 28, "X.TXT"); },
         [](CPropertySheet& wizard) { ui::input::WizardCancel(wizard); }});

    EXPECT_FALSE(Sheet().HasWindow());
    EXPECT_FALSE(m_dlg.IsIconic());
    EXPECT_TRUE(m_user.Boxes().empty());
}

TEST_P(BothWizards, TheListIsGreenOnBlackInTwoColumns) {
    Insert(Fat12Builder());
    std::vector<CListCtrl::Column> columns;
    std::vector<COLORREF> colours;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        const CListCtrl& list = ListPage().m_fileList;
        columns = list.Columns();
        // In the order of the check below: list background, text background, text. The first two
        // are both black, so the rows show no band of another colour behind their text.
        colours = {list.GetBkColor(), list.GetTextBkColor(), list.GetTextColor()};
        ui::input::WizardFinish(wizard);
    }});

    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].heading, "File Name");
    EXPECT_EQ(columns[1].heading, "Size");
    EXPECT_EQ(columns[0].format, LVCFMT_LEFT);
    EXPECT_EQ(columns[1].format, LVCFMT_LEFT);
    EXPECT_EQ(columns[0].width, 200);
    EXPECT_EQ(columns[1].width, 100);
    EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 255, 0)}));
}

TEST_P(BothWizards, TheTypedPathStaysAcrossRunsWhileTheListStartsEmpty) {
    Fat12Builder disk;
    AddListed(disk, "A.TXT", Bytes(10));
    Insert(disk);

    int rowsFirstRun = 0;
    CString typedSecondRun;
    // Starts at -1, so the 0 expected below can come only from the second script having read the
    // list.
    int rowsSecondRun = -1;
    std::size_t columnsSecondRun = 0;
    Run({[&](CPropertySheet& wizard) {
             ui::input::Type(wizard, IDC_FILE_NAME, "dir1\\myfile.ext");
             ui::input::WizardNext(wizard);
             ui::input::Click(wizard, IDC_SHOW_FILES);
             ui::input::Click(wizard, IDC_SHOW_FILES);  // the list is emptied first
             rowsFirstRun = ListPage().m_fileList.GetItemCount();
             ui::input::WizardFinish(wizard);
         },
         [&](CPropertySheet& wizard) {
             EXPECT_EQ(wizard.GetActiveIndex(), 0);
             typedSecondRun = FirstPage().GetDlgItem(IDC_FILE_NAME)->GetWindowText();
             ui::input::WizardNext(wizard);
             rowsSecondRun = ListPage().m_fileList.GetItemCount();
             columnsSecondRun = ListPage().m_fileList.Columns().size();
             ui::input::WizardCancel(wizard);
         }});

    EXPECT_EQ(rowsFirstRun, 1);
    EXPECT_EQ(typedSecondRun, "dir1\\myfile.ext");
    // The second run ended with Cancel, yet the main dialog still holds the text typed in the
    // first.
    EXPECT_EQ(m_wizard.typed1(m_dlg), "dir1\\myfile.ext");
    EXPECT_EQ(rowsSecondRun, 0);
    // Two, not four: opening the wizard again must not add the columns a second time.
    EXPECT_EQ(columnsSecondRun, 2u);
}

TEST_P(BothWizards, PageOneRunsATypedPathInTheRootWithItsButtonDisabledMeanwhile) {
    PageOneRunsTheTypedPathWithItsButtonDisabledMeanwhile(
        {nullptr, "REPORT.TXT", "report.txt", "REPORT.TXT"});
}

TEST_P(BothWizards, PageOneGivesItsButtonBackAfterAFailure) {
    Fat12Builder disk;
    AddListed(disk, "A.TXT", Bytes(10));
    Insert(disk);

    std::vector<PageAtBox> after;
    Run({[&](CPropertySheet& wizard) {
        ExpectNoFileGiven();
        ui::input::Click(wizard, m_wizard.button);
        after.push_back(Now(FirstPage()));
        // The disk holds only A.TXT, so this path is well formed but finds nothing. The click
        // before it was made with no path typed.
        ui::input::Type(wizard, IDC_FILE_NAME, "bb.txt");
        m_user.AnswerBox(m_wizard.notFound);
        ui::input::Click(wizard, m_wizard.button);
        after.push_back(Now(FirstPage()));
        ui::input::WizardCancel(wizard);
    }});

    // The same page is looked at twice for each failure: m_seen holds it as it stood while the box
    // was up, and after holds it once the click had returned.
    EXPECT_EQ(m_user.m_seen,
              (std::vector<PageAtBox>{Busy(m_wizard.noFile), Busy(m_wizard.notFound)}));
    EXPECT_EQ(after, (std::vector<PageAtBox>{kAfterWork, kAfterWork}));
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_P(BothWizards, PageTwoRunsTheChosenRowAsItStands) {
    Fat12Builder disk;
    auto dir2 = disk.AddDirectory("DIR2");
    auto dir1 = disk.AddDirectory(dir2, "DIR1");
    AddListed(disk, dir1, "MYFILE.EXT", Bytes(600, 7));
    Insert(disk);

    std::vector<Row> rows;
    std::vector<Row> rowsAfter;
    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(ListPage().m_fileList);
        ui::input::SelectRows(ListPage().m_fileList, {0});
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        after = Now(ListPage());
        rowsAfter = RowsOf(ListPage().m_fileList);
        ui::input::WizardFinish(wizard);
    }});

    // The row shows names as the directory entry stores them, filled with spaces to eight
    // characters: DIR2 gets four, MYFILE two before the dot. The click on the button hands over
    // this text, so the spaces must not keep the file from being found.
    EXPECT_EQ(rows, (std::vector<Row>{{"DIR2    \\DIR1    \\" + Listed("MYFILE  .EXT"), "600"}}));
    EXPECT_EQ(rowsAfter, rows);
    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{Busy(m_wizard.done)}));
    EXPECT_EQ(after, kAfterWork);
    // Named as on the disk without the filling spaces, and cut at the size in the entry.
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{Saved("MYFILE.EXT")}));
    EXPECT_EQ(m_dir.Read(Saved("MYFILE.EXT")), Bytes(600, 7));
    EXPECT_FALSE(m_user.ProgressLog(ListPage().m_progress).empty());
    // Each page has its own progress bar, and a run from page two must leave page one's untouched.
    EXPECT_TRUE(m_user.ProgressLog(FirstProgress()).empty());
}

TEST_P(BothWizards, WithWholeSectorsAskedForBothPagesKeepTheLastSectorWhole) {
    Fat12Builder disk;
    auto file = AddListed(disk, "NOTES.TXT", Bytes(142, 3));
    auto readme = AddListed(disk, "README", Bytes(700, 5));
    Insert(disk);
    // Set once on the main dialog before the wizard opens, and expected to reach both pages.
    m_dlg.UseOutputLength(fat12::OutputLength::WholeSectors);

    Run({[&](CPropertySheet& wizard) {
        ui::input::Type(wizard, IDC_FILE_NAME, "notes.txt");
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        // README was added last but stands first in the list, so row 0 is not the file that page
        // one has just saved.
        ui::input::SelectRows(ListPage().m_fileList, {0});
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        ui::input::WizardFinish(wizard);
    }});

    std::vector<std::string> names{Saved("NOTES.TXT"), Saved("README")};
    // The saved names depend on the wizard, and so may their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(m_dir.Names(), names);
    // 142 bytes fill one sector and 700 fill two, so the files come out at 512 and 1024 bytes. The
    // bytes past the size in the entry are compared with those on the disk.
    EXPECT_EQ(m_dir.Read(Saved("NOTES.TXT")), FileSectors(file, 1));
    EXPECT_EQ(m_dir.Read(Saved("README")), FileSectors(readme, 2));
}

TEST_P(BothWizards, TheListTakesOneRowAtATimeAndOnlyItIsRun) {
    Fat12Builder disk;
    AddListed(disk, "AA.TXT", Bytes(10));
    AddListed(disk, "BB.TXT", Bytes(20));
    AddListed(disk, "CC.TXT", Bytes(30));
    Insert(disk);

    std::vector<int> selected;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        // Ctrl-clicks on A, then B: the list keeps the last one only.
        ui::input::SelectRows(ListPage().m_fileList, {2, 1});
        const CListCtrl& list = ListPage().m_fileList;
        // The search starts before row 0 and goes on from each row found until none is left, so a
        // second selected row would be collected too.
        for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = list.GetNextItem(row, LVNI_SELECTED)) {
            selected.push_back(row);
        }
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(selected, (std::vector<int>{1}));
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{Saved("BB.TXT")}));
    // The three files have different lengths, so the 20 bytes also show that the contents are
    // those of BB.TXT.
    EXPECT_EQ(m_dir.Read(Saved("BB.TXT")), Bytes(20));
}

TEST_P(BothWizards, PageTwoAsksForAFileWhenNoRowIsChosen) {
    Fat12Builder disk;
    AddListed(disk, "A.TXT", Bytes(10));
    Insert(disk);

    std::vector<PageAtBox> after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ExpectNoFileGiven();
        ui::input::Click(wizard, m_wizard.button);  // before Show
        after.push_back(Now(ListPage()));
        ui::input::Click(wizard, IDC_SHOW_FILES);
        // An empty choice leaves the rows listed with none selected, unlike the first click, when
        // the list itself was empty.
        ui::input::SelectRows(ListPage().m_fileList, {});
        ExpectNoFileGiven();
        ui::input::Click(wizard, m_wizard.button);  // rows, none chosen
        after.push_back(Now(ListPage()));
        ui::input::WizardFinish(wizard);
    }});

    const PageAtBox asked = Busy(m_wizard.noFile);
    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{asked, asked}));
    EXPECT_EQ(after, (std::vector<PageAtBox>{kAfterWork, kAfterWork}));
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_P(BothWizards, ShowingTwiceShowsTheRowsOnceAndTouchesNothingElse) {
    Fat12Builder disk;
    AddListed(disk, "A.TXT", Bytes(10));
    AddListed(disk, "B.TXT", Bytes(20));
    Insert(disk);

    std::vector<Row> once;
    std::vector<Row> twice;
    std::size_t progressBefore = 0;
    PageAtBox before;
    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        once = RowsOf(ListPage().m_fileList);
        ui::input::SelectRows(ListPage().m_fileList, {1});
        // One row is run first, so that the progress bar and the page have something the second
        // Show could disturb.
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        progressBefore = m_user.ProgressLog(ListPage().m_progress).size();
        before = Now(ListPage());
        ui::input::Click(wizard, IDC_SHOW_FILES);
        twice = RowsOf(ListPage().m_fileList);
        after = Now(ListPage());
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(once.size(), 2u);
    EXPECT_EQ(twice, once);
    // The log may not grow: listing the files again must not move the progress bar.
    EXPECT_EQ(m_user.ProgressLog(ListPage().m_progress).size(), progressBefore);
    EXPECT_EQ(after, before);
}

// The close box in the middle of a run, as a backend hands it on while the work lets messages
// through: the run stops as a Cancel stops it, with no box; what it wrote stays, beside a file
// that had the name before; the wizard then closes as its close box closes it, and the next
// run is not interrupted.
TEST_P(BothWizards, TheCloseBoxDuringARunStopsItThenClosesTheWizard) {
    Fat12Builder disk;
    AddListed(disk, "REPORT.TXT", Bytes(1000, 4));
    Insert(disk);
    const std::string saved = Saved("REPORT.TXT");
    // The file takes two sectors, 512 and 488 bytes. The close box comes while the first is being
    // fetched; that one is still written and the second is not, which leaves 512 bytes.
    std::vector<std::uint8_t> firstSector = Bytes(1000, 4);
    firstSector.resize(512);
    const std::vector<std::uint8_t> before = Bytes(300, 9);

    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new name");
        // The first pass leaves a cut file under the saved name, which would otherwise make the
        // second pass start with the wrong contents.
        for (const std::string& name : m_dir.Names()) {
            std::filesystem::remove(m_dir.Path() / name);
        }
        if (existing) {
            std::ofstream(m_dir.Path() / saved, std::ios::binary)
                .write(reinterpret_cast<const char*>(before.data()),
                       static_cast<std::streamsize>(before.size()));
        }
        // Opens: the root directory, the FAT, then the file's first sector.
        bool openDuringWork = false;
        int interruption = 0;
        CallAtOpen closing(Drive(), 3, [&] {
            ui::input::CloseBox(Sheet());
            // Taken inside the callback, since the state matters at that moment: the close box has
            // been pressed, but the sheet must stay open until the work under it has unwound.
            openDuringWork = Sheet().HasWindow() && !Sheet().IsEnding();
            interruption = sys::Interruption();
        });
        bool closedAfter = false;
        {
            // The inner block limits the intercepted drive to this one Run; the next pass and the
            // last run need the plain disk again.
            DiskInDriveA::Through through(*this, closing);
            Run({[&](CPropertySheet& wizard) {
                ui::input::Type(wizard, IDC_FILE_NAME, "report.txt");
                ui::input::Click(wizard, m_wizard.button);
                // Read as soon as the click returns and with no further input, so it is the close
                // box pressed during the work that ended the sheet.
                closedAfter = wizard.IsEnding() && wizard.GetModalResult() == IDCANCEL;
            }});
        }

        EXPECT_TRUE(closing.Called());
        EXPECT_TRUE(openDuringWork);
        EXPECT_EQ(interruption, sys::kWindowClosed);
        EXPECT_TRUE(closedAfter);
        // The request has to be cleared once the wizard has closed, or the next run would stop at
        // once.
        EXPECT_EQ(sys::Interruption(), 0);
        EXPECT_TRUE(m_user.Boxes().empty());
        EXPECT_FALSE(m_dlg.IsIconic());
        if (existing) {
            EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{saved, saved + ".partial"}));
            // With the name already taken, the earlier 300 bytes stay as they were and the cut
            // output goes to the ".partial" name; with the name free, the cut output has the name
            // itself.
            EXPECT_EQ(m_dir.Read(saved), before);
            EXPECT_EQ(m_dir.Read(saved + ".partial"), firstSector);
        } else {
            EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{saved}));
            EXPECT_EQ(m_dir.Read(saved), firstSector);
        }
    }

    Run({[&](CPropertySheet& wizard) {
        ui::input::Type(wizard, IDC_FILE_NAME, "report.txt");
        ExpectDone();
        ui::input::Click(wizard, m_wizard.button);
        ui::input::WizardCancel(wizard);
    }});
    // The second pass left the 300-byte file under this name. A run that completes replaces it
    // with all 1000 bytes, where the stopped one had left it alone.
    EXPECT_EQ(m_dir.Read(saved), Bytes(1000, 4));
}
