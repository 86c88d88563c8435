// The file that a recovery writes: where, under which name, and what happens when it cannot be
// made or filled.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/ui/Runtime.h"
#include "tests/recover/RecoverFixture.h"

namespace {

class RecoveredFile : public RecoverTest {};

TEST_F(RecoveredFile, AnExistingFileOfTheNameIsReplacedWithoutAQuestion) {
    Fat12Builder disk;
    auto file = disk.AddFile("MYFILE.EXT", Bytes(600));
    Insert(disk);
    std::ofstream("MYFILE.EXT", std::ios::binary) << std::string(5000, 'x');
    ExpectRecovered();

    EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 2));
}

// Names on the floppy are outside input: whatever bytes they hold, the file lands in the
// destination directory, under a name that shows what was replaced.
TEST_F(RecoveredFile, UnsafeNamesNeverLeaveTheDirectory) {
    const struct {
        std::string raw11;
        CString path;
        std::string output;
    } cases[] = {
        {"A/B     TXT", "A/B.TXT", "A_B.TXT"},
        {"/X      TXT", "../X.TXT", ".._X.TXT"},
        {"\x01"
         "BC     TXT",
         "\x01"
         "bc.txt",
         "_BC.TXT"},
        {"\xE5"
         "BC     TXT",
         "\xE5"
         "BC.TXT",
         "\xC3\xA5"
         "BC.TXT"},
    };
    const std::filesystem::path dest = m_dir.Path() / "dest";
    std::filesystem::create_directory(dest);
    ASSERT_TRUE(SetCurrentDir(dest.string()));
    for (const auto& c : cases) {
        Fat12Builder disk;
        auto file = disk.AddFile("FILE.TXT", Bytes(100)).RawName(c.raw11);
        Insert(disk);
        ExpectRecovered();

        EXPECT_EQ(Recover(c.path), Outcome::Succeeded) << c.path;

        std::vector<std::string> names;
        std::filesystem::path made;
        for (const auto& e : std::filesystem::directory_iterator(dest)) {
            names.push_back(e.path().filename().string());
            made = e.path();
        }
        EXPECT_EQ(names, std::vector<std::string>{c.output}) << c.path;
        // Read, closed and removed by the name the system listed.
        std::vector<std::uint8_t> bytes;
        {
            std::ifstream in(made, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_EQ(bytes, FileSectors(file, 1)) << c.path;
        std::filesystem::remove(made);
    }
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"dest"});
}

TEST_F(RecoveredFile, AnOutputThatCannotBeCreatedIsReported) {
    Fat12Builder disk;
    disk.AddFile("MYFILE.EXT", Bytes(600));
    Insert(disk);
    std::filesystem::create_directory("MYFILE.EXT");
    m_user.AnswerBox("Error openig file for writing ...can't open file !!", IDOK,
                     "Quorvane Error ...", MB_OK | MB_ICONEXCLAMATION);

    EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Failed);

    EXPECT_TRUE(std::filesystem::is_directory("MYFILE.EXT"));
    int lower = -1;
    int upper = -1;
    m_progress.GetRange(lower, upper);
    EXPECT_EQ(upper, 2);
}

#ifndef _WIN32  // a file size limit is a POSIX resource limit
// A disk that fills up: the file size limit makes the third write fail with EFBIG, as a full
// disk makes it fail with ENOSPC.
TEST_F(RecoveredFile, AWriteThatFailsIsNeverReportedAsRecovered) {
    Fat12Builder disk;
    auto file = disk.AddFile("MYFILE.EXT", Bytes(2000));
    Insert(disk);
    m_user.AnswerBox("Error writing file ...the recovered file is incomplete !!", IDOK,
                     "Quorvane Error ...", MB_OK | MB_ICONEXCLAMATION);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    const Outcome outcome = Recover("MYFILE.EXT");

    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 2));
}
#endif

}  // namespace
