// How a path leads to a directory entry: upper-casing, splitting, 8 + 3 names, the search of a
// directory buffer, and the messages for paths that lead nowhere.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/ui/Wnd.h"
#include "tests/recover/RecoverFixture.h"

namespace {

using Event = drive::SimulatedDrive::Event;

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes) {
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
    return bytes;
}

class FindByPath : public RecoverTest {};

TEST_F(FindByPath, TypedInLowerCaseTheFileIsFoundAndWrittenInUpperCase) {
    Fat12Builder disk;
    disk.AddFile("OTHER.EXT", Bytes(300, 1));
    disk.AddFile("MYFILE.EXT", Bytes(1000, 2));
    Insert(disk);
    ExpectRecovered();

    EXPECT_EQ(Recover("myfile.ext"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"MYFILE.EXT"});
    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), Padded(Bytes(1000, 2)));
}

TEST_F(FindByPath, SeparatorsAndFillingSpacesDoNotChangeWhichFileIsMeant) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile("MYFILE.EXT", Bytes(700, 1));  // the same name in the root
    disk.AddFile(dir1, "MYFILE.EXT", Bytes(1000, 2));
    Insert(disk);
    const struct {
        CString path;
        std::string output;
    } cases[] = {
        {"DIR1\\MYFILE.EXT", "MYFILE.EXT"},
        {"\\DIR1\\MYFILE.EXT", "MYFILE.EXT"},
        {"DIR1\\\\MYFILE.EXT", "MYFILE.EXT"},
        {"\\\\dir1\\\\\\myfile.ext\\", "MYFILE.EXT"},
        {"DIR1\\MYFILE.EXT\\IGNORED\\REST.TXT", "MYFILE.EXT"},
        // As the listing gives it, with the names' filling spaces.
        {"DIR1    \\MYFILE  .EXT", "MYFILE  .EXT"},
    };
    for (const auto& c : cases) {
        ExpectRecovered();
        EXPECT_EQ(Recover(c.path), Outcome::Succeeded) << c.path;
        EXPECT_EQ(m_dir.Read(c.output), Padded(Bytes(1000, 2))) << c.path;
        std::filesystem::remove(m_dir.Path() / c.output);
    }
}

#ifndef _WIN32  // Windows drops the filling spaces and dots at the end of a name
TEST_F(FindByPath, ComponentsAreComparedAsEightPlusThreeBytes) {
    Fat12Builder disk;
    disk.AddFile("AB.C", Bytes(100, 1));
    disk.AddFile("ABC", Bytes(100, 9));
    disk.AddFile("MYFILE.TAR", Bytes(100, 2));
    disk.AddFile("MY.DIR", Bytes(100, 3));
    auto longDir = disk.AddDirectory("LONGDIRE");
    disk.AddFile(longDir, "MYFILE.EXT", Bytes(100, 4));
    disk.AddFile("README", Bytes(100, 5));
    Insert(disk);
    const struct {
        CString path;
        std::string output;
        std::uint8_t seed;
    } cases[] = {
        {"AB.C", "AB.C", 1},
        {"ab..c", "AB..C", 1},
        {"MYFILE.TAR.GZ", "MYFILE.TAR.GZ", 2},
        {"MY.DIR\\MYFILE.EXT", "MY.DIR", 3},
        {"LONGDIRECTORY\\MYFILE.EXT", "MYFILE.EXT", 4},
        // A file without extension, as the listing gives it, and as typed with its dot.
        {"README  .   ", "README  .   ", 5},
        {"readme.", "README.", 5},
    };
    for (const auto& c : cases) {
        ExpectRecovered();
        EXPECT_EQ(Recover(c.path), Outcome::Succeeded) << c.path;
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{c.output}) << c.path;
        EXPECT_EQ(m_dir.Read(c.output), Padded(Bytes(100, c.seed))) << c.path;
        std::filesystem::remove(m_dir.Path() / c.output);
    }
}
#endif

#ifndef _WIN32  // Windows drops the filling spaces and dots at the end of a name
TEST_F(FindByPath, OnlyAToZAreUpperCased) {
    Fat12Builder disk;
    // In code page 437, the disk's default.
    disk.AddFile("CAF\x90.TXT", Bytes(100, 1));  // É
    disk.AddFile("CAF\x82.TXT", Bytes(100, 2));  // é
    Insert(disk);
    ExpectRecovered();

    EXPECT_EQ(Recover("caf\xE9.txt"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("CAF\xC3\xA9.TXT"), Padded(Bytes(100, 2)));
}
#endif

TEST_F(FindByPath, LongPathsAreHeldWhole) {
    Fat12Builder disk;
    auto level = disk.Root();
    for (const char* name : {"LEVEL1", "LEVEL2", "LEVEL3", "LEVEL4", "LEVEL5"}) {
        level = disk.AddDirectory(level, name);
    }
    disk.AddFile(level, "MYFILE.EXT", Bytes(600, 5));
    disk.AddFile("MYFILE.EXT", Bytes(600, 6));
    Insert(disk);
    ExpectRecovered();
    const CString path = "LEVEL1\\LEVEL2\\LEVEL3\\LEVEL4\\LEVEL5\\MYFILE.EXT";
    ASSERT_GT(path.size(), 39u);

    EXPECT_EQ(Recover(path), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), Padded(Bytes(600, 5)));
}

// AB (no extension, attribute 0x20) followed by the directory B: from byte 1 of AB's entry the
// bytes read "B" and ten spaces, the attribute being one of them. The entry of B must win.
TEST_F(FindByPath, AWholeEntryIsPreferredToAMatchInsideAnotherEntry) {
    Fat12Builder disk;
    disk.AddFile("AB", Bytes(512, 1));
    auto b = disk.AddDirectory("B");
    disk.AddFile(b, "FILE.TXT", Bytes(800, 2));
    Insert(disk);
    const std::size_t root = 19 * 512;
    ASSERT_EQ(std::string(Image().begin() + root + 1, Image().begin() + root + 12), "B          ");
    ExpectRecovered();

    EXPECT_EQ(Recover("B\\FILE.TXT"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("FILE.TXT"), Padded(Bytes(800, 2)));
}

// Where no entry holds the name, the first byte offset that does is taken, and the entry's
// fields are read from there.
TEST_F(FindByPath, WithoutAWholeEntryTheFirstMatchingByteOffsetIsTaken) {
    Fat12Builder disk;
    auto target = disk.AddFile("DATA.BIN", Bytes(512, 7));
    std::array<std::uint8_t, 32> raw{};
    const std::string skewed = "XMYFILE  EXT";  // MYFILE  EXT from byte 1
    std::copy(skewed.begin(), skewed.end(), raw.begin());
    raw[27] = static_cast<std::uint8_t>(target.ClusterList()[0]);  // first cluster at 1 + 26
    raw[28] = 0;
    raw[29] = 200;  // size at 1 + 28: 200 bytes
    disk.AddRawEntry(disk.Root(), raw);
    Insert(disk);
    ExpectRecovered();

    EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), Padded(Bytes(512, 7)));
}

TEST_F(FindByPath, AnEmptyPathOrOnlySeparatorsIsRefusedBeforeAnythingIsRead) {
    Fat12Builder disk;
    disk.AddFile("MYFILE.EXT", Bytes(10));
    auto& sim = Insert(disk);
    for (const CString path : {"", "\\", "\\\\\\"}) {
        m_user.AnswerBox("Please give/select a File to recover !!", IDOK, "Recovery Wizard", MB_OK);
        EXPECT_EQ(Recover(path), Outcome::Failed) << path;
    }
    EXPECT_TRUE(sim.Log().empty());
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(FindByPath, AFileComponentThatIsNotEightPlusThreeGetsTheFormatMessage) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "LONGNAME.TXT", Bytes(10));
    auto& sim = Insert(disk);
    sim.SetPerSectorChannelOffered(false);  // one logged run per read
    const struct {
        CString path;
        std::vector<std::uint32_t> read;  // the directories read before the message
    } cases[] = {
        {"LONGNAMES.TXT", {}},
        {"MYFILE.TEXT", {}},
        {".EXT", {}},
        {"..", {}},
        {".", {}},
        {"DIR1\\..\\MYFILE.EXT", {19}},
        {"DIR1\\LONGNAMES.TXT", {19}},
    };
    for (const auto& c : cases) {
        sim.ClearLog();
        m_user.AnswerBox("File name format invalid ! \n-->Please use dos 8.3 format<-- ", IDOK,
                         AfxGetAppName(), MB_OK);
        EXPECT_EQ(Recover(c.path), Outcome::Failed) << c.path;
        std::vector<std::uint32_t> runs;
        for (const auto& e : sim.Log()) {
            if (e.event == Event::RawRead) {
                runs.push_back(e.sector);
            }
        }
        EXPECT_EQ(runs, c.read) << c.path;
        if (c.read.empty()) {
            EXPECT_TRUE(sim.Log().empty()) << c.path;
        }
    }
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(FindByPath, APathThatLeadsNowhereGetsTheNotFoundMessage) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddDirectory(dir1, "DIR2");
    disk.AddFile("MYFILE.EXT", Bytes(10));
    disk.AddFile(dir1, "MYFILE.EXT", Bytes(10));
    disk.AddFile("README", Bytes(10));
    Insert(disk);
    // A component without "." is a directory, so README typed alone names no file.
    for (const CString path : {"A:\\MYFILE.EXT", "NOFILE.EXT", "MYFILE.", "DIR1\\NOFILE.EXT",
                               "NODIR\\MYFILE.EXT", "DIR1", "DIR1\\", "DIR1\\DIR2", "README"}) {
        ExpectNotFound();
        EXPECT_EQ(Recover(path), Outcome::Failed) << path;
    }
    EXPECT_TRUE(m_dir.Names().empty());
}

}  // namespace
