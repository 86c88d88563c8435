// The undelete wizard's two pages, run by the main dialog.

#include <string>
#include <vector>

#include "platform/ui/File.h"
#include "platform/ui/UserInput.h"
#include "res/resource.h"
#include "tests/undelete/UndeleteWizardFixture.h"

namespace {

const PageAtBox kAfterUndeletion{"", "", true};

PageAtBox Busy(const CString& box) {
    return {box, "Undeleting file ...", false};
}

}  // namespace

TEST_F(UndeleteWizardTest, OperationOneRunsTheUndeleteWizardWithTheMainDialogMinimised) {
    Insert(Fat12Builder());
    std::vector<bool> iconic;
    std::vector<const CPropertyPage*> pages;
    Run({[&](CPropertySheet& wizard) {
             iconic.push_back(m_dlg.IsIconic());
             pages.push_back(wizard.GetActivePage());
             ui::input::WizardNext(wizard);
             pages.push_back(wizard.GetActivePage());
             ui::input::WizardFinish(wizard);
         },
         [&](CPropertySheet& wizard) {
             iconic.push_back(m_dlg.IsIconic());
             pages.push_back(wizard.GetActivePage());
             ui::input::WizardCancel(wizard);
         }});

    EXPECT_EQ(iconic, (std::vector<bool>{true, true}));
    EXPECT_EQ(pages, (std::vector<const CPropertyPage*>{&Page1(), &Page2(), &Page1()}));
    EXPECT_FALSE(m_dlg.IsIconic());
    EXPECT_EQ(m_dlg.m_sheetUndelete.GetPageCount(), 2);
    EXPECT_TRUE(m_dlg.m_sheetUndelete.IsWizardMode());
    EXPECT_EQ(Page1().m_psp.dwFlags & PSP_HASHELP, 0u);
    EXPECT_EQ(Page2().m_psp.dwFlags & PSP_HASHELP, 0u);
    EXPECT_EQ(m_dlg.m_sheetRecover.GetPageCount(), 2);
}

TEST_F(UndeleteWizardTest, AnExceptionLeavingTheWizardEndsItSilently) {
    Insert(Fat12Builder());
    Run({[](CPropertySheet&) { throw CFileException(CFileException::diskFull, 28, "X.TXT"); },
         [](CPropertySheet& wizard) { ui::input::WizardCancel(wizard); }});

    EXPECT_FALSE(m_dlg.m_sheetUndelete.HasWindow());
    EXPECT_FALSE(m_dlg.IsIconic());
    EXPECT_TRUE(m_user.Boxes().empty());
}

TEST_F(UndeleteWizardTest, EachPageSetsTheWizardButtonsOnEntering) {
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

TEST_F(UndeleteWizardTest, TheListIsGreenOnBlackInTwoColumns) {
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
    EXPECT_EQ(columns[0].width, 200);
    EXPECT_EQ(columns[1].width, 100);
    EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 255, 0)}));
}

TEST_F(UndeleteWizardTest, TheTypedPathStaysAcrossRunsWhileTheListStartsEmpty) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10)).Deleted();
    Insert(disk);

    int rowsFirstRun = 0;
    CString typedSecondRun;
    int rowsSecondRun = -1;
    Run({[&](CPropertySheet& wizard) {
             ui::input::Type(wizard, IDC_FILE_NAME, "dir1\\notes.txt");
             ui::input::WizardNext(wizard);
             ui::input::Click(wizard, IDC_SHOW_FILES);
             ui::input::Click(wizard, IDC_SHOW_FILES);  // the list is emptied first
             rowsFirstRun = Page2().m_fileList.GetItemCount();
             ui::input::WizardFinish(wizard);
         },
         [&](CPropertySheet& wizard) {
             typedSecondRun = Page1().GetDlgItem(IDC_FILE_NAME)->GetWindowText();
             ui::input::WizardNext(wizard);
             rowsSecondRun = Page2().m_fileList.GetItemCount();
             ui::input::WizardCancel(wizard);
         }});

    EXPECT_EQ(rowsFirstRun, 1);
    EXPECT_EQ(typedSecondRun, "dir1\\notes.txt");
    EXPECT_EQ(rowsSecondRun, 0);
}

TEST_F(UndeleteWizardTest, PageOneUndeletesTheTypedPathWithItsButtonDisabledMeanwhile) {
    Fat12Builder disk;
    auto file = disk.AddFile("REPORT.TXT", Bytes(1000)).Deleted();
    Insert(disk);

    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::Type(wizard, IDC_FILE_NAME, "report.txt");
        ExpectUndeleted();
        ui::input::Click(wizard, IDC_UNDELETE);
        after = Now(Page1());
        ui::input::WizardNext(wizard);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{Busy("\nFile Undeleted !\n")}));
    EXPECT_EQ(after, kAfterUndeletion);
    EXPECT_EQ(m_dir.Read("xEPORT.TXT"), FileSectors(file, 2));
    EXPECT_FALSE(m_user.ProgressLog(Page1().m_progress).empty());
    EXPECT_TRUE(m_user.ProgressLog(Page2().m_progress).empty());
}

TEST_F(UndeleteWizardTest, PageOneGivesItsButtonBackAfterAFailure) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10)).Deleted();
    Insert(disk);

    const CString notFound =
        "Sorry Quorvane can't undelete the given file !!\nClick 'Next' and see the list of "
        "undeletable files ...";
    std::vector<PageAtBox> after;
    Run({[&](CPropertySheet& wizard) {
        ExpectNoFileGiven();
        ui::input::Click(wizard, IDC_UNDELETE);
        after.push_back(Now(Page1()));
        ui::input::Type(wizard, IDC_FILE_NAME, "bb.txt");
        m_user.AnswerBox(notFound);
        ui::input::Click(wizard, IDC_UNDELETE);
        after.push_back(Now(Page1()));
        ui::input::WizardCancel(wizard);
    }});

    EXPECT_EQ(
        m_user.m_seen,
        (std::vector<PageAtBox>{Busy("Please give/select a File to undelete !!"), Busy(notFound)}));
    EXPECT_EQ(after, (std::vector<PageAtBox>{kAfterUndeletion, kAfterUndeletion}));
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(UndeleteWizardTest, PageTwoUndeletesTheChosenRowAsItStands) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    auto file = disk.AddFile(dir1, "NOTES.TXT", Bytes(600, 7)).Deleted();
    Insert(disk);

    std::vector<fat12::FileRow> rows;
    std::vector<fat12::FileRow> rowsAfter;
    PageAtBox after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(Page2().m_fileList);
        ui::input::SelectRows(Page2().m_fileList, {0});
        ExpectUndeleted();
        ui::input::Click(wizard, IDC_UNDELETE);
        after = Now(Page2());
        rowsAfter = RowsOf(Page2().m_fileList);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(rows, (std::vector<fat12::FileRow>{{"DIR1    \\\xE5OTES   .TXT", "600"}}));
    EXPECT_EQ(rowsAfter, rows);
    EXPECT_EQ(m_user.m_seen, (std::vector<PageAtBox>{Busy("\nFile Undeleted !\n")}));
    EXPECT_EQ(after, kAfterUndeletion);
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"xOTES   .TXT"}));
    EXPECT_EQ(m_dir.Read("xOTES   .TXT"), FileSectors(file, 2));
    EXPECT_FALSE(m_user.ProgressLog(Page2().m_progress).empty());
    EXPECT_TRUE(m_user.ProgressLog(Page1().m_progress).empty());
}

TEST_F(UndeleteWizardTest, PageTwoUndeletesOnlyTheUppermostOfTheSelectedRows) {
    Fat12Builder disk;
    disk.AddFile("AA.TXT", Bytes(10)).Deleted();
    auto b = disk.AddFile("BB.TXT", Bytes(20)).Deleted();
    disk.AddFile("CC.TXT", Bytes(30)).Deleted();
    Insert(disk);

    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        ui::input::SelectRows(Page2().m_fileList, {2, 1});  // A and B, under C
        ExpectUndeleted();
        ui::input::Click(wizard, IDC_UNDELETE);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"xB      .TXT"}));
    EXPECT_EQ(m_dir.Read("xB      .TXT"), FileSectors(b, 1));
}

TEST_F(UndeleteWizardTest, PageTwoAsksForAFileWhenNoRowIsChosen) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10)).Deleted();
    Insert(disk);

    std::vector<PageAtBox> after;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ExpectNoFileGiven();
        ui::input::Click(wizard, IDC_UNDELETE);  // before Show
        after.push_back(Now(Page2()));
        ui::input::Click(wizard, IDC_SHOW_FILES);
        ExpectNoFileGiven();
        ui::input::Click(wizard, IDC_UNDELETE);  // no row chosen
        after.push_back(Now(Page2()));
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(after, (std::vector<PageAtBox>{kAfterUndeletion, kAfterUndeletion}));
    EXPECT_TRUE(m_dir.Names().empty());
}
