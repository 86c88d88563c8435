/*
 * Checks the two forms a path has: the bytes the file system holds and the program's Windows-1252
 * text. The parameterised test takes a folder through the running dialog, where it is shown, made
 * current again and chosen in the browser; the others open files through CFile by their text.
 * Folder names that cannot be converted keep their bytes, and the text must still lead back to the
 * same folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/UserInput.h"
#include "tests/app/AppFixture.h"

namespace {

namespace fs = std::filesystem;

// A folder's name as the file system holds it and as the program's text shows it.
struct FolderCase {
    const char* name;
    std::string onDisk;
    CString shown;
    // GoogleTest finds this overload by argument lookup and prints the case's name; otherwise a
    // failure would show the struct as raw bytes.
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class FolderNameTest : public AppTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderNameTest, ShownAsTextAndMadeCurrentAgain) {
    // Resolved first, since the current directory is reported without symbolic links and is
    // compared as it stands.
    const fs::path base = fs::canonical(dir.Path());
    const fs::path folder = base / GetParam().onDisk;
    const CString shown = base.string() + "/" + GetParam().shown;
    fs::create_directory(folder);
    fs::current_path(folder);

    Run([&](CQuorvaneDlg& dlg) {
        EXPECT_EQ(ShownDir(dlg), shown);

        // Moves away again, so the wizard can find itself in folder only if the program makes the
        // shown text its current directory.
        fs::current_path(base);
        ui::input::Click(dlg, IDC_OP_RECOVER);
        user.OnWizard(dlg.m_sheetRecover, [&](CPropertySheet& sheet) {
            EXPECT_EQ(fs::current_path(), folder);
            ui::input::WizardCancel(sheet);
        });
        ui::input::Click(dlg, IDC_NEXT);

        // The folder browser hands over the same text for the folder.
        fs::current_path(base);
        user.AnswerFolder(shown);
        ui::input::Click(dlg, IDC_BROWSE_DIR);
        EXPECT_EQ(fs::current_path(), folder);
        EXPECT_EQ(ShownDir(dlg), shown);
        ui::input::Click(dlg, IDOK);
    });
}

// \xE9 is C3 A9 in UTF-8, and \x80, the euro sign, is E2 82 AC. The 5 is a separate literal
// because a hex escape takes all the hex digits that follow it.
INSTANTIATE_TEST_SUITE_P(Names, FolderNameTest,
                         ::testing::Values(FolderCase{"Accented", "jos\xC3\xA9", "jos\xE9"},
                                           FolderCase{"EuroSign",
                                                      "\xE2\x82\xAC"
                                                      "5",
                                                      "\x80"
                                                      "5"},
                                           // No Windows-1252 form: the bytes stay as they are.
                                           FolderCase{"Cyrillic", "\xD0\x96\xD1\x83\xD0\xBA",
                                                      "\xD0\x96\xD1\x83\xD0\xBA"},
                                           FolderCase{"NotUtf8", "jos\xE9", "jos\xE9"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileName, ATypedNameLandsOnDiskAsItsUtf8Reading) {
    TempDir dir;
    struct Case {
        CString typed;
        std::string onDisk;
    } cases[] = {
        {"caf\xE9.img", "caf\xC3\xA9.img"},
        // Typed "Ã©": read as Windows-1252 even beside a file whose UTF-8 name has those bytes.
        {"\xC3\xA9.img", "\xC3\x83\xC2\xA9.img"},
    };
    // In the second case the typed bytes C3 and A9 become C3 83 and C2 A9, so this file, whose
    // name holds just C3 A9, must keep its content.
    std::ofstream(dir.Path() / "\xC3\xA9.img") << "kept";
    for (const Case& c : cases) {
        CFile file;
        ASSERT_TRUE(file.Open(c.typed, CFile::modeCreate | CFile::modeWrite)) << c.typed;
        EXPECT_EQ(file.GetFilePath(), c.typed);
        file.Write("new", 3);
        file.Close();
        EXPECT_EQ(dir.Read(c.onDisk), (std::vector<unsigned char>{'n', 'e', 'w'})) << c.typed;
    }
    EXPECT_EQ(dir.Read("\xC3\xA9.img"), (std::vector<unsigned char>{'k', 'e', 'p', 't'}));
}

TEST(FileName, APathKeptAsItsOwnBytesReachesTheSystemUnchanged) {
    TempDir dir;
    const std::string cyrillic = "\xD0\x96\xD1\x83\xD0\xBA";
    fs::create_directory(dir.Path() / cyrillic);
    std::ofstream(dir.Path() / cyrillic / "old.img") << "old";

    const CString folder = SystemPathToText(fs::canonical(dir.Path() / cyrillic).string());
    // Encoding the text byte by byte, D0 to C3 90 and so on, would name a folder that does not
    // exist; the same bytes must come back.
    EXPECT_EQ(TextToSystemPath(folder), fs::canonical(dir.Path() / cyrillic).string());
    CFile old;
    ASSERT_TRUE(old.Open(folder + "/old.img", CFile::modeRead));
    char buffer[3];
    EXPECT_EQ(old.Read(buffer, 3), 3u);
    // A file not there yet counts by its folder.
    CFile made;
    ASSERT_TRUE(made.Open(folder + "/new.img", CFile::modeCreate | CFile::modeWrite));
    made.Close();
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / cyrillic / "new.img"));
}

}  // namespace
