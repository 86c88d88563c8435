/*
 * Checks that the folder picked with the "..." button becomes the target directory and stays so.
 * The parameterised test runs one browse per kind of answer and compares the shown text, the
 * dialog's member and the process's current directory. A second test covers cancelling after the
 * current directory has changed, and the last recovers a file from a built disk and looks where it
 * landed. The tests script the user's answers before the click that needs them, because the click
 * returns only when the box or wizard has closed.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/Runtime.h"
#include "platform/ui/UserInput.h"
#include "tests/app/AppFixture.h"
#include "tests/support/DiskInDrive.h"
#include "tools/Fat12Builder.h"

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Select the directory where recovered|undeleted files are to be placed  ...";

// One use of the "..." button: what the user picks (the start directory given), and what the
// main dialog shows and makes current afterwards.
struct BrowseCase {
    const char* name;
    // Plain function pointers, so the lambdas below cannot capture; the start directory reaches
    // them as an argument.
    void (*answer)(TestUser& user, const fs::path& start);
    fs::path (*expected)(const fs::path& start);
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
    // instead of its raw bytes.
    friend void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }
};

fs::path Chosen(const fs::path& start) {
    return start / "chosen";
}
fs::path Unchanged(const fs::path& start) {
    return start;
}

class DestinationFolderTest : public AppTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(DestinationFolderTest, BrowsingShowsTheCurrentDirectoryAndKeepsTheOperation) {
    const fs::path start = fs::current_path();
    fs::create_directory(Chosen(start));
    // Longer than the 99 characters that the main dialog would once keep.
    fs::create_directories(start / std::string(120, 'l') / std::string(30, 'm'));

    Run([&](CQuorvaneDlg& dlg) {
        // Checks a button other than the default one, so that a browse that reset the choice to 0
        // would be noticed below.
        ui::input::Click(dlg, IDC_OP_UNDELETE);
        GetParam().answer(user, start);
        ui::input::Click(dlg, IDC_BROWSE_DIR);

        const CString expected = GetParam().expected(start).string();
        EXPECT_EQ(GetCurrentDir(), expected);
        EXPECT_EQ(ShownDir(dlg), expected);
        EXPECT_EQ(dlg.m_strDestDir, expected);
        // Index 1 is undelete, the second id in CheckedOperation's list.
        EXPECT_EQ(CheckedOperation(dlg), 1);

        ASSERT_EQ(user.FolderBrowsers().size(), 1u);
        EXPECT_EQ(user.FolderBrowsers()[0].title, kTitle);
        EXPECT_EQ(user.FolderBrowsers()[0].flags, BIF_RETURNONLYFSDIRS);
        EXPECT_TRUE(user.FolderBrowsers()[0].owned);

        // "&Next" makes the shown directory current again for the operation, whatever is
        // current meanwhile.
        fs::current_path(fs::temp_directory_path());
        // The script below is for the recovery sheet, so the choice goes back from undelete before
        // "&Next" is clicked.
        ui::input::Click(dlg, IDC_OP_RECOVER);
        user.OnWizard(dlg.m_sheetRecover, [&](CPropertySheet& sheet) {
            EXPECT_EQ(GetCurrentDir(), expected);
            ui::input::WizardCancel(sheet);
        });
        ui::input::Click(dlg, IDC_NEXT);
        ui::input::Click(dlg, IDOK);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DestinationFolderTest,
    ::testing::Values(
        BrowseCase{"Accepted",
                   [](TestUser& user, const fs::path& start) {
                       user.AnswerFolder(Chosen(start).string());
                   },
                   Chosen},
        BrowseCase{"AcceptedWithATrailingSeparator",
                   [](TestUser& user, const fs::path& start) {
                       // The expected path has no separator at its end, so the dialog has to drop
                       // it and not merely store the answer.
                       user.AnswerFolder(Chosen(start).string() + "/");
                   },
                   Chosen},
        BrowseCase{"Cancelled", [](TestUser& user, const fs::path&) { user.CancelFolder(); },
                   Unchanged},
        BrowseCase{"NoFileSystemPath",
                   [](TestUser& user, const fs::path&) { user.AnswerFolderWithoutPath("Network"); },
                   Unchanged},
        BrowseCase{"Root", [](TestUser& user, const fs::path&) { user.AnswerFolder("/"); },
                   [](const fs::path&) { return fs::path("/"); }},
        BrowseCase{"LongPathKeptWhole",
                   [](TestUser& user, const fs::path& start) {
                       // The two names and the separator between them add 151 characters to the
                       // start directory.
                       user.AnswerFolder(
                           (start / std::string(120, 'l') / std::string(30, 'm')).string());
                   },
                   [](const fs::path& start) {
                       return start / std::string(120, 'l') / std::string(30, 'm');
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

using FolderBrowserTest = AppTest;

TEST_F(FolderBrowserTest, CancellingAdoptsTheDirectoryThatIsCurrentThen) {
    const fs::path other = dir.Path() / "other";
    fs::create_directory(other);
    Run([&](CQuorvaneDlg& dlg) {
        // Moves away after the dialog has read its start directory, so the text shown before the
        // click is out of date.
        fs::current_path(other);
        user.CancelFolder();
        ui::input::Click(dlg, IDC_BROWSE_DIR);
        EXPECT_EQ(ShownDir(dlg), GetCurrentDir());
        // The temporary directory may be reached through a symbolic link, which the current
        // directory's path has resolved; canonical brings both to the same form.
        EXPECT_EQ(fs::path(ShownDir(dlg)), fs::canonical(other));
        ui::input::Click(dlg, IDOK);
    });
}

class RecoveryDestinationTest : public AppTest, protected DiskInDriveA {
protected:
    // Both bases are complete by now, so app exists, and the drive is in place before Run starts
    // the program.
    RecoveryDestinationTest() { app.UseDriveA(DriveA()); }
};

TEST_F(RecoveryDestinationTest, AFileRecoveredThroughTheWizardLandsInTheChosenFolder) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    // 1000 bytes fill one 512-byte sector and part of a second, so the comparison at the end also
    // fails if the 24 bytes of slack are written.
    disk.AddFile(dir1, "MYFILE.EXT", Bytes(1000));
    Insert(disk);
    const fs::path chosen = dir.Path() / "chosen";
    const fs::path elsewhere = dir.Path() / "elsewhere";
    fs::create_directory(chosen);
    fs::create_directory(elsewhere);

    Run([&](CQuorvaneDlg& dlg) {
        user.AnswerFolder(chosen.string());
        ui::input::Click(dlg, IDC_BROWSE_DIR);
        // Something else made another directory current meanwhile.
        fs::current_path(elsewhere);
        user.OnWizard(dlg.m_sheetRecover, [&](CPropertySheet& wizard) {
            // Typed in lower case, while the output is expected under the name in the directory
            // entry, MYFILE.EXT.
            ui::input::Type(wizard, IDC_FILE_NAME, "dir1\\myfile.ext");
            user.AnswerBox("\nFile Recovered !\n", IDOK, "Recovery Wizard !!",
                           MB_OK | MB_ICONINFORMATION);
            ui::input::Click(wizard, IDC_RECOVER);
            ui::input::WizardCancel(wizard);
        });
        ui::input::Click(dlg, IDC_NEXT);
        ui::input::Click(dlg, IDOK);
    });

    const std::vector<std::uint8_t> contents = Bytes(1000);
    EXPECT_EQ(dir.Read("chosen/MYFILE.EXT"),
              std::vector<unsigned char>(contents.begin(), contents.end()));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"chosen", "elsewhere"}));
    // Shows that "&Next" went back to the chosen folder: the current directory was this one just
    // before it was clicked.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
