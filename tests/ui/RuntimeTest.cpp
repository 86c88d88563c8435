#include "platform/ui/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

TEST(OutputFileName, KeepsPlainNamesAndReplacesWhatCouldEscape) {
    struct Case {
        CString raw;
        CString expected;
    } cases[] = {
        {"MYFILE.EXT", "MYFILE.EXT"},
        {"MYFILE  .EXT", "MYFILE  .EXT"},
        {"A/B.TXT", "A_B.TXT"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"X\x01\x1F\x7F.T", "X___.T"},
        {"\xE5OO.TXT", "\xC3\xA5OO.TXT"},
        {"A\x81.TXT", "A_.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputFileName(c.raw), c.expected) << c.raw;
    }
}

TEST(OutputFile, ReplacesAPlainFileButNeverFollowsALink) {
    TempDir dir;
    {
        std::ofstream old("OLD.TXT");
        old << "previous contents that are longer";
    }
    auto file = COutputFile::Create("OLD.TXT");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("new", 3));
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(dir.Read("OLD.TXT"), (std::vector<unsigned char>{'n', 'e', 'w'}));

    std::filesystem::path outside = dir.Path() / "outside";
    std::filesystem::create_directory(outside);
    std::filesystem::create_symlink(outside / "target", dir.Path() / "LINK.TXT");
    EXPECT_EQ(COutputFile::Create("LINK.TXT"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(outside / "target"));

    std::filesystem::create_directory(dir.Path() / "DIR.EXT");
    EXPECT_EQ(COutputFile::Create("DIR.EXT"), nullptr);
}

TEST(CurrentDirectory, SetAndGet) {
    TempDir dir;
    EXPECT_EQ(std::filesystem::path(GetCurrentDir()), std::filesystem::canonical(dir.Path()));
    EXPECT_FALSE(SetCurrentDir((dir.Path() / "missing").string()));
}
