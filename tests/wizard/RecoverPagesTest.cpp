// The recovery wizard's two pages where they differ from the undelete wizard's; what both do
// alike is in BothWizardsTest.cpp.

#include <string>
#include <vector>

#include "platform/ui/UserInput.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "tests/support/FlakyOpens.h"
#include "tests/wizard/WizardFixture.h"

TEST(RecoverPagesInASheetOfTheirOwn, SetTheButtonsOfTheSheetThatShowsThem) {
    InstallQuorvaneResources();
    // No main window: the pages reach their sheet as their parent.
    CRecoverPage1 page1(drive::NoDriveA());
    CRecoverPage2 page2(drive::NoDriveA());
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

// The path is typed in lower case while the disk and the saved file have upper case, so the search
// must match them regardless of case.
TEST_F(WizardTest, PageOneRecoversATypedPathInADirectoryWithItsButtonDisabledMeanwhile) {
    // The undelete wizard seeks a typed path as written, so it finds no deleted file this way.
    PageOneRunsTheTypedPathWithItsButtonDisabledMeanwhile(
        {"DIR1", "MYFILE.EXT", "dir1\\myfile.ext", "MYFILE.EXT"});
}

TEST_F(WizardTest, TheRowsListedStayWhileMovingBetweenThePages) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    Insert(disk);

    // Starts at 0, so the 1 expected below can only come from the list itself.
    int rowsAfterBack = 0;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        ui::input::WizardBack(wizard);
        // The list is not asked for again after coming back, so its row must be the one from the
        // first click.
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
    TestUser user;
    CRecoverPage2 page(drive);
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

// A drive that cannot be opened for want of a right is no damaged disk: its own words are the
// only box, and the list stays empty.
TEST(RecoverPage2WithoutAWindow, ADriveThatSaysWhyItCannotBeOpenedIsTheOnlyBox) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    drive::SimulatedDrive sim(disk.Image());
    const std::string cause = "Drive A: could not be opened (access is denied).";
    FlakyOpens refusing(sim, {1}, cause);
    TestUser user;
    CRecoverPage2 page(refusing);
    SetUpFileList(page.m_fileList);
    user.AnswerBox("Failed !\n\n" + cause);

    EXPECT_EQ(page.ListRecoverableFiles(CString(), 1, 0, 2, 14), Outcome::Failed);
    EXPECT_TRUE(RowsOf(page.m_fileList).empty());
    EXPECT_EQ(user.Boxes().size(), 1u);
}
