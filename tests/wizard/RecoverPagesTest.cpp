// The recovery wizard's two pages, run by the main dialog.

#include <string>
#include <vector>

#include "platform/ui/UserInput.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "tests/wizard/WizardFixture.h"

namespace {

const PageAtBox kAfterRecovery{"", "", true};

PageAtBox Busy(const CString& box) {
    return {box, "Recovering file ...", false};
}

PageAtBox Now(const CWnd& page) {
    return {"", StatusOf(page), RecoverEnabled(page)};
}

}  // namespace

TEST_F(WizardTest, EachPageSetsTheWizardButtonsOnEntering) {
    Insert(Fat12Builder());
    std::vector<DWORD> buttons;
    Run({[&](CPropertySheet& wizard) {
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardNext(wizard);
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardBack(wizard);
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardNext(wizard);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(buttons, (std::vector<DWORD>{PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_FINISH, PSWIZB_NEXT}));
}

TEST(RecoverPagesInASheetOfTheirOwn, SetTheButtonsOfTheSheetThatShowsThem) {
    InstallQuorvaneResources();
    // No main window: the pages reach their sheet as their parent.
    CRecoverPage1 page1;
    CRecoverPage2 page2;
    CPropertySheet sheet;
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    sheet.SetWizardMode();
    TestUser user;
    std::vector<DWORD> buttons;
    user.OnWizard(sheet, [&](CPropertySheet& wizard) {
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardNext(wizard);
        buttons.push_back(wizard.GetWizardButtons());
        ui::input::WizardFinish(wizard);
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(buttons, (std::vector<DWORD>{PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_FINISH}));
}

TEST_F(WizardTest, TheListIsGreenOnBlackInTwoColumns) {
    Insert(Fat12Builder());
    std::vector<CListCtrl::Column> columns;
    std::vector<COLORREF> colours;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        const CListCtrl& list = Page2().m_fileList;
        columns = list.Columns();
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

TEST_F(WizardTest, TheTypedPathStaysAcrossRunsWhileTheListStartsEmpty) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    Insert(disk);

    int rowsFirstRun = 0;
    CString typedSecondRun;
    int rowsSecondRun = -1;
    std::size_t columnsSecondRun = 0;
    Run({[&](CPropertySheet& wizard) {
             ui::input::Type(wizard, IDC_FILE_NAME, "dir1\\myfile.ext");
             ui::input::WizardNext(wizard);
             ui::input::Click(wizard, IDC_SHOW_FILES);
             rowsFirstRun = Page2().m_fileList.GetItemCount();
             ui::input::WizardFinish(wizard);
         },
         [&](CPropertySheet& wizard) {
             EXPECT_EQ(wizard.GetActiveIndex(), 0);
             typedSecondRun = Page1().GetDlgItem(IDC_FILE_NAME)->GetWindowText();
             ui::input::WizardNext(wizard);
             rowsSecondRun = Page2().m_fileList.GetItemCount();
             columnsSecondRun = Page2().m_fileList.Columns().size();
             ui::input::WizardCancel(wizard);
         }});

    EXPECT_EQ(rowsFirstRun, 1);
    EXPECT_EQ(typedSecondRun, "dir1\\myfile.ext");
    EXPECT_EQ(Page1().m_strFileName, "dir1\\myfile.ext");
    EXPECT_EQ(rowsSecondRun, 0);
    EXPECT_EQ(columnsSecondRun, 2u);
}

TEST_F(WizardTest, PageOneRecoversTheTypedPathWithItsButtonDisabledMeanwhile) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("DIR1");
    auto file = disk.AddFile(dir, "MYFILE.EXT", Bytes(1000));
    Insert(disk);

    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::Type(wizard, IDC_FILE_NAME, "dir1\\myfile.ext");
        ExpectRecovered();
        ui::input::Click(wizard, IDC_RECOVER);
        after = Now(Page1());
        ui::input::WizardNext(wizard);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{Busy("\nFile Recovered !\n")}));
    EXPECT_EQ(after, kAfterRecovery);
    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 2));
    EXPECT_FALSE(m_user.ProgressLog(Page1().m_progress).empty());
    EXPECT_TRUE(m_user.ProgressLog(Page2().m_progress).empty());
}

TEST_F(WizardTest, PageOneGivesItsButtonBackAfterAFailure) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    Insert(disk);

    const CString notFound =
        "Sorry Quorvane can't recover the given file !!\nClick 'Next' and see the list of "
        "recoverable files ...";
    std::vector<PageAtBox> after;
    Run({[&](CPropertySheet& wizard) {
        ExpectNoFileGiven();
        ui::input::Click(wizard, IDC_RECOVER);
        after.push_back(Now(Page1()));
        ui::input::Type(wizard, IDC_FILE_NAME, "b.txt");
        m_user.AnswerBox(notFound);
        ui::input::Click(wizard, IDC_RECOVER);
        after.push_back(Now(Page1()));
        ui::input::WizardCancel(wizard);
    }});

    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{
                                 Busy("Please give/select a File to recover !!"), Busy(notFound)}));
    EXPECT_EQ(after, (std::vector<PageAtBox>{kAfterRecovery, kAfterRecovery}));
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(WizardTest, PageTwoRecoversTheChosenRowAsItStands) {
    Fat12Builder disk;
    auto dir2 = disk.AddDirectory("DIR2");
    auto dir1 = disk.AddDirectory(dir2, "DIR1");
    auto file = disk.AddFile(dir1, "MYFILE.EXT", Bytes(600, 7));
    Insert(disk);

    std::vector<Row> rows;
    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(Page2().m_fileList);
        ui::input::SelectRows(Page2().m_fileList, {0});
        ExpectRecovered();
        ui::input::Click(wizard, IDC_RECOVER);
        after = Now(Page2());
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(rows, (std::vector<Row>{{"DIR2    \\DIR1    \\MYFILE  .EXT", "600"}}));
    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{Busy("\nFile Recovered !\n")}));
    EXPECT_EQ(after, kAfterRecovery);
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"MYFILE  .EXT"}));
    EXPECT_EQ(m_dir.Read("MYFILE  .EXT"), FileSectors(file, 2));
    EXPECT_FALSE(m_user.ProgressLog(Page2().m_progress).empty());
    EXPECT_TRUE(m_user.ProgressLog(Page1().m_progress).empty());
}

TEST_F(WizardTest, PageTwoRecoversOnlyTheUppermostOfTheSelectedRows) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    disk.AddFile("B.TXT", Bytes(20));
    disk.AddFile("C.TXT", Bytes(30));
    Insert(disk);

    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        ui::input::SelectRows(Page2().m_fileList, {2, 1});  // A and B, under C
        ExpectRecovered();
        ui::input::Click(wizard, IDC_RECOVER);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"B       .TXT"}));
}

TEST_F(WizardTest, PageTwoAsksForAFileWhenNoRowIsChosen) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    Insert(disk);

    std::vector<PageAtBox> after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ExpectNoFileGiven();
        ui::input::Click(wizard, IDC_RECOVER);  // before Show
        after.push_back(Now(Page2()));
        ui::input::Click(wizard, IDC_SHOW_FILES);
        ui::input::SelectRows(Page2().m_fileList, {});
        ExpectNoFileGiven();
        ui::input::Click(wizard, IDC_RECOVER);  // rows, none chosen
        after.push_back(Now(Page2()));
        ui::input::WizardFinish(wizard);
    }});

    const PageAtBox asked = Busy("Please give/select a File to recover !!");
    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{asked, asked}));
    EXPECT_EQ(after, (std::vector<PageAtBox>{kAfterRecovery, kAfterRecovery}));
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(WizardTest, ShowingTwiceShowsTheRowsOnceAndTouchesNothingElse) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    disk.AddFile("B.TXT", Bytes(20));
    Insert(disk);

    std::vector<Row> once;
    std::vector<Row> twice;
    std::size_t progressBefore = 0;
    PageAtBox before;
    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        once = RowsOf(Page2().m_fileList);
        ui::input::SelectRows(Page2().m_fileList, {1});
        ExpectRecovered();
        ui::input::Click(wizard, IDC_RECOVER);
        progressBefore = m_user.ProgressLog(Page2().m_progress).size();
        before = Now(Page2());
        ui::input::Click(wizard, IDC_SHOW_FILES);
        twice = RowsOf(Page2().m_fileList);
        after = Now(Page2());
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(once.size(), 2u);
    EXPECT_EQ(twice, once);
    EXPECT_EQ(m_user.ProgressLog(Page2().m_progress).size(), progressBefore);
    EXPECT_EQ(after, before);
}

TEST_F(WizardTest, TheRowsListedStayWhileMovingBetweenThePages) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    Insert(disk);

    int rowsAfterBack = 0;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        ui::input::WizardBack(wizard);
        ui::input::WizardNext(wizard);
        rowsAfterBack = Page2().m_fileList.GetItemCount();
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(rowsAfterBack, 1);
}

TEST(RecoverPage2WithoutAWindow, ListsIntoItsListAndSaysWhetherTheRootCouldBeRead) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    auto dir = disk.AddDirectory("DIR");
    disk.AddFile(dir, "B.TXT", Bytes(20));
    drive::SimulatedDrive drive(disk.Image());
    drive::ScopedDriveA driveA(drive);
    TestUser user;
    CRecoverPage2 page;
    SetUpFileList(page.m_fileList);

    EXPECT_EQ(page.ListRecoverableFiles(CString(), 1, 0, 2, 14), Outcome::Succeeded);
    EXPECT_EQ(RowsOf(page.m_fileList),
              (std::vector<Row>{{"DIR     \\B       .TXT", "20"}, {"A       .TXT", "10"}}));

    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);
    user.AnswerBox("Failed !");
    user.AnswerBox("RootDirectory Sectors Damaged !", IDOK, "Error reading Recoverable Files !!",
                   MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(page.ListRecoverableFiles(CString(), 1, 0, 2, 14), Outcome::Failed);
    ASSERT_EQ(user.Boxes().size(), 2u);
    EXPECT_FALSE(user.Boxes()[1].owned) << "a page without a window owns no box";
}
