// How a path leads to a deleted entry, and how the file is brought back from the free clusters
// above its first cluster: the reads, the output, the progress bar and every message.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/ui/Wnd.h"
#include "tests/support/FlakyOpens.h"
#include "tests/undelete/UndeleteFixture.h"

namespace {

using Event = drive::SimulatedDrive::Event;

constexpr char kFailed[] = "Failed !";
// What a drive that knows why it cannot be opened says, and its box.
constexpr char kRefusal[] = "Drive A: could not be opened (access is denied).";
const CString kRefused = CString(kFailed) + "\n\n" + kRefusal;

// Folds only neighbouring repeats, so 19, 19, 19, 20, 19 becomes 19, 20, 19: repeated requests for
// one sector vanish, but a later return to it still shows.
std::vector<std::uint32_t> Distinct(const std::vector<std::uint32_t>& requests) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t s : requests) {
        if (out.empty() || out.back() != s) {
            out.push_back(s);
        }
    }
    return out;
}

class UndeleteByPath : public UndeleteTest {
protected:
    // Takes in both ways of reading. A raw read is listed by its first sector alone, so a run of
    // 14 from sector 19 adds just 19; tests that care about run lengths go through the log
    // themselves.
    std::vector<std::uint32_t> SectorsRead() const {
        std::vector<std::uint32_t> sectors;
        for (const auto& e : Drive().Log()) {
            if (e.event == Event::Request || e.event == Event::RawRead) {
                sectors.push_back(e.sector);
            }
        }
        return sectors;
    }
};

// The name typed has its real first letter, while the entry on the disk has the mark there. The
// search puts the mark in place of that letter, and the output gets an x in the same position.
TEST_F(UndeleteByPath, ARootFileTypedWithoutDirectoriesIsSoughtWithTheDeletedMark) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10, 1));
    disk.AddFile("REPORT.TXT", Bytes(1000, 2)).Deleted();
    Insert(disk);
    ExpectUndeleted();

    EXPECT_EQ(Undelete("report.txt"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"xEPORT.TXT"});
    // Whole sectors are written, so 1000 bytes give a file of 1024.
    EXPECT_EQ(m_dir.Read("xEPORT.TXT"), Padded(Bytes(1000, 2)));
}

TEST_F(UndeleteByPath, PathsThatNameDirectoriesOrStartWithASeparatorAreSoughtAsWritten) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(700, 1)).Deleted();
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "NOTES.TXT", Bytes(1000, 2)).Deleted();
    Insert(disk);

    // No mark is put into these paths, so they look for a name starting with R or N, which the
    // deleted entries no longer have.
    for (const CString path : {"\\report.txt", "dir1\\notes.txt", "\\dir1\\notes.txt"}) {
        ExpectNotFound();
        EXPECT_EQ(Undelete(path), Outcome::Failed) << path;
    }
    EXPECT_TRUE(m_dir.Names().empty());

    // The listing's row for it carries the mark and the filling spaces.
    ExpectUndeleted();
    // The mark now stands in the path itself, so the entry matches as written. The filling spaces
    // are matched too, and they stay in the output's name.
    EXPECT_EQ(Undelete("DIR1    \\\xE5OTES   .TXT"), Outcome::Succeeded);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"xOTES   .TXT"});
    EXPECT_EQ(m_dir.Read("xOTES   .TXT"), Padded(Bytes(1000, 2)));
}

// Both clusters of a 1000-byte file are sought upwards from 40. With 41 taken the pick is 40 and
// 42, so the output mixes the file's first sector with whatever lies in 42. The undeletion still
// succeeds, and only the state tells the caller that the contents are doubtful.
TEST_F(UndeleteByPath, ClustersTakenByAnotherFileAreSteppedOver) {
    const struct {
        const char* what;
        std::vector<int> taken;
        std::vector<int> read;
        undelete::GatherState state;
    } cases[] = {
        {"all free", {}, {40, 41}, undelete::GatherState::Contiguous},
        {"40 and 41 taken", {40, 41}, {42, 43}, undelete::GatherState::StartUsed},
        {"41 taken", {41}, {40, 42}, undelete::GatherState::AroundUsed},
        {"42 taken, after the file", {42}, {40, 41}, undelete::GatherState::Contiguous},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("REPORT.TXT", Bytes(1000, 1)).Clusters({40, 41}).Deleted();
        if (!c.taken.empty()) {
            disk.AddFile("LIVE.TXT", Bytes(c.taken.size() * 512, 2)).Clusters(c.taken);
        }
        // What lies in the free clusters beyond the deleted file.
        disk.Poke(Fat12Builder::ClusterSector(42) * 512, Bytes(1024, 3));
        Insert(disk);
        ExpectUndeleted();
        undelete::Gathering gathered;

        EXPECT_EQ(Undelete("REPORT.TXT", &gathered), Outcome::Succeeded) << c.what;

        EXPECT_EQ(m_dir.Read("xEPORT.TXT"), ClusterSectors(c.read)) << c.what;
        EXPECT_EQ(gathered.clusters, c.read) << c.what;
        EXPECT_EQ(gathered.state, c.state) << c.what;
        // A success leaves the bar's range reset.
        EXPECT_EQ(Range(), std::make_pair(0, 0)) << c.what;
    }
}

TEST_F(UndeleteByPath, ReadsTheRootTheDirectoryTheFatAndEachFreeClusterInThatOrder) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "NOTES.TXT", Bytes(1200, 1)).Clusters({50, 51, 53}).Deleted();
    disk.AddFile("LIVE.TXT", Bytes(512, 2)).Clusters({52});
    auto& sim = Insert(disk);
    // Sectors 19 to 32 are the root, then comes the one sector of DIR1, then 1 to 9, the first FAT
    // copy. A data cluster n lies at sector n + 31, so 50, 51 and 53 are read from 81, 82 and 84;
    // 52 belongs to the live file and is not read at all.
    const std::vector<std::uint32_t> expected = {
        19,      20,     21, 22, 23,
        24,      25,     26, 27, 28,
        29,      30,     31, 32, static_cast<std::uint32_t>(dir1.Sector()),
        1,       2,      3,  4,  5,
        6,       7,      8,  9,  50 + 31,
        51 + 31, 53 + 31};

    ExpectUndeleted();
    EXPECT_EQ(Undelete("DIR1\\\xE5OTES.TXT"), Outcome::Succeeded);
    EXPECT_EQ(Distinct(SectorsRead()), expected);
    EXPECT_EQ(m_dir.Read("xOTES.TXT"), ClusterSectors({50, 51, 53}));

    // On the raw volume: one run per read, the first FAT copy whole.
    sim.ClearLog();
    // With this channel gone the reads go to the raw volume, where the log gives each run's first
    // sector and its length.
    sim.SetPerSectorChannelOffered(false);
    ExpectUndeleted();
    EXPECT_EQ(Undelete("DIR1\\\xE5OTES.TXT"), Outcome::Succeeded);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const auto& e : sim.Log()) {
        if (e.event == Event::RawRead) {
            runs.emplace_back(e.sector, e.count);
        }
    }
    // Clusters 50 and 51 are neighbours, yet each is a read of its own, so a failing sector costs
    // no other cluster its read.
    EXPECT_EQ(runs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                        {19, 14},
                        {static_cast<std::uint32_t>(dir1.Sector()), 1},
                        {1, 9},
                        {81, 1},
                        {82, 1},
                        {84, 1}}));
    EXPECT_EQ(m_dir.Read("xOTES.TXT"), ClusterSectors({50, 51, 53}));
}

// The bar is set to 0..0, then to 0..n with a step of 1, stepped once after each sector has
// reached the file, and set back to 0..0 once the success message has been answered.
TEST_F(UndeleteByPath, OutputLengthAndProgressFollowTheSize) {
    // An event reads as range, position, step and length of the output. For 513 bytes, two sectors
    // are wanted: the range becomes 0..2, and the length goes 512, 1024 as the position goes 1, 2.
    // Size 0 still succeeds, with an empty file and no step.
    const struct {
        std::uint32_t size;
        std::vector<std::string> events;
    } cases[] = {
        {0,
         {"0..0 @0 /10 file 0", "0..0 @0 /10 file 0", "0..0 @0 /1 file 0",
          "box \nFile Undeleted !\n", "0..0 @0 /1 file 0"}},
        {512,
         {"0..0 @0 /10 file 0", "0..1 @0 /10 file 0", "0..1 @0 /1 file 0", "0..1 @1 /1 file 512",
          "box \nFile Undeleted !\n", "0..0 @0 /1 file 512"}},
        {513,
         {"0..0 @0 /10 file 0", "0..2 @0 /10 file 0", "0..2 @0 /1 file 0", "0..2 @1 /1 file 512",
          "0..2 @2 /1 file 1024", "box \nFile Undeleted !\n", "0..0 @0 /1 file 1024"}},
        {1000,
         {"0..0 @0 /10 file 0", "0..2 @0 /10 file 0", "0..2 @0 /1 file 0", "0..2 @1 /1 file 512",
          "0..2 @2 /1 file 1024", "box \nFile Undeleted !\n", "0..0 @0 /1 file 1024"}},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("REPORT.TXT", Bytes(c.size, 4)).Deleted();
        Insert(disk);
        // A leftover output of the name, so that the length is known from the first state on.
        std::ofstream("xEPORT.TXT") << "";
        // The starting values differ from those the undeletion sets, so that each change it makes
        // is visible; the step of 10 seen in the first events comes from here.
        m_progress.SetRange32(0, 100);
        m_progress.SetStep(10);
        m_progress.SetPos(0);
        // Cleared after the bar has been prepared, so that only the undeletion's own events are
        // compared.
        m_user.m_events.clear();
        m_user.m_watch = "xEPORT.TXT";
        ExpectUndeleted();

        EXPECT_EQ(Undelete("REPORT.TXT"), Outcome::Succeeded) << c.size;

        EXPECT_EQ(m_user.m_events, c.events) << c.size;
        EXPECT_EQ(m_dir.Read("xEPORT.TXT"), Padded(Bytes(c.size, 4))) << c.size;
    }
}

TEST_F(UndeleteByPath, PathsThatLeadNowhereGetTheirMessagesBeforeAnythingIsWritten) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(100)).Deleted();
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "NOTES.TXT", Bytes(100)).Deleted();
    Insert(disk);
    // Format errors in the first component are found before the drive is touched. In a later
    // component they come up only after the root has been read to find the directory, hence the
    // different flag for the long name under DIR1. A drive letter gets no special treatment: it is
    // sought like a directory's name and not found.
    const struct {
        CString path;
        const char* box;
        CString caption;
        UINT type;
        bool read;  // whether anything was read before the box
    } cases[] = {
        {"", texts::kEmptyPath, "Undeletion Wizard", MB_OK, false},
        {"\\\\", texts::kEmptyPath, "Undeletion Wizard", MB_OK, false},
        {"NAMELONGX.TXT", texts::kBadFormat, AfxGetAppName(), MB_OK, false},
        {"NOTES.TEXT", texts::kBadFormat, AfxGetAppName(), MB_OK, false},
        {".TXT", texts::kBadFormat, AfxGetAppName(), MB_OK, false},
        {"...", texts::kBadFormat, AfxGetAppName(), MB_OK, false},
        {"DIR1\\NAMELONGX.TXT", texts::kBadFormat, AfxGetAppName(), MB_OK, true},
        {"A:\\REPORT.TXT", texts::kNotFound, "Undeletion failed !!", MB_OK | MB_ICONEXCLAMATION,
         true},
        {"DIR1", texts::kNotFound, "Undeletion failed !!", MB_OK | MB_ICONEXCLAMATION, true},
        {"NODIR\\REPORT.TXT", texts::kNotFound, "Undeletion failed !!", MB_OK | MB_ICONEXCLAMATION,
         true},
    };
    for (const auto& c : cases) {
        // Without this, the reads for one path would count against the next path's check for an
        // empty log.
        Drive().ClearLog();
        m_user.AnswerBox(c.box, IDOK, c.caption, c.type);
        EXPECT_EQ(Undelete(c.path), Outcome::Failed) << c.path;
        EXPECT_EQ(Drive().Log().empty(), !c.read) << c.path;
        EXPECT_EQ(Range(), std::make_pair(0, 0)) << c.path;
    }
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(UndeleteByPath, TheFirstComponentIsTheFileWhenItHoldsADotAndGetsTheMark) {
    Fat12Builder disk;
    disk.AddFile("OLD.DIR", Bytes(300, 5)).Deleted();
    Insert(disk);
    ExpectUndeleted();

    // Nothing on the disk is called NOTES.TXT: once the first component is taken as the file, the
    // rest of the path is not sought.
    EXPECT_EQ(Undelete("old.dir\\notes.txt"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"xLD.DIR"});
    EXPECT_EQ(m_dir.Read("xLD.DIR"), Padded(Bytes(300, 5)));
}

// Without a mark the live entry is found, and its clusters are in use: the output holds the
// next free clusters above its first one.
TEST_F(UndeleteByPath, ALiveFileFoundThroughItsDirectoryGivesTheFreeClustersAboveIt) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "LIVE.TXT", Bytes(1024, 1)).Clusters({60, 61});
    disk.Poke(Fat12Builder::ClusterSector(62) * 512, Bytes(1024, 2));
    Insert(disk);
    ExpectUndeleted();
    undelete::Gathering gathered;

    EXPECT_EQ(Undelete("DIR1\\LIVE.TXT", &gathered), Outcome::Succeeded);

    // The first letter becomes x here as well, although the entry holds an L and not the mark.
    EXPECT_EQ(m_dir.Read("xIVE.TXT"), ClusterSectors({62, 63}));
    EXPECT_EQ(gathered.state, undelete::GatherState::StartUsed);
}

// A file that DOS wrote without an extension is typed with a dot and nothing after it. Windows
// would drop the dots and spaces that end the output's name, so there each is replaced.
TEST_F(UndeleteByPath, ANameWithAnEmptyExtensionIsSoughtWithThreeSpaces) {
    Fat12Builder disk;
    disk.AddFile("NOEXT", Bytes(600, 1)).Deleted();
    disk.AddFile("README", Bytes(300, 2)).Deleted();
    Insert(disk);
    // Where the system allows it, the output keeps the ending as typed: one dot gives one dot, two
    // give two, although both paths lead to the same entry.
    const struct {
        CString path;
        std::string output;
        std::uint8_t seed;
    } cases[] = {
#ifdef _WIN32
        // Windows drops the dots and spaces that end a name.
        {"noext.", "xOEXT", 1},
        {"NOEXT..", "xOEXT", 1},
        // As the listing gives it.
        {"\xE5"
         "EADME  .   ",
         "xEADME", 2},
#else
        {"noext.", "xOEXT.", 1},
        {"NOEXT..", "xOEXT..", 1},
        {"\xE5"
         "EADME  .   ",
         "xEADME  .   ", 2},
#endif
    };
    for (const auto& c : cases) {
        ExpectUndeleted();
        EXPECT_EQ(Undelete(c.path), Outcome::Succeeded) << c.path;
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{c.output}) << c.path;
        // The seed also tells the two files apart: 1 is the one of 600 bytes, 2 the one of 300.
        EXPECT_EQ(m_dir.Read(c.output), Padded(Bytes(c.seed == 1 ? 600 : 300, c.seed))) << c.path;
        // The check of the names wants exactly one file in the directory, so each output has to go
        // before the next case.
        std::filesystem::remove(m_dir.Path() / c.output);
    }
}

TEST_F(UndeleteByPath, UndeletingTwiceReplacesTheFirstOutput) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(800, 3)).Deleted();
    Insert(disk);
    // Longer than the 1024 bytes to be written, so a file that was overwritten without being cut
    // would show its old tail.
    std::ofstream("xEPORT.TXT") << std::string(5000, 'z');
    for (int i = 0; i < 2; ++i) {
        ExpectUndeleted();
        EXPECT_EQ(Undelete("REPORT.TXT"), Outcome::Succeeded);
        EXPECT_EQ(m_dir.Read("xEPORT.TXT"), Padded(Bytes(800, 3)));
    }
}

// Whatever the entry holds, nothing is read beyond the last data cluster (linear sector 2,879)
// and nothing below cluster 2; what could not be gathered is said, never called undeleted.
TEST_F(UndeleteByPath, DamagedEntriesAreBoundedByTheDataArea) {
    const struct {
        const char* what;
        std::uint16_t first;
        std::uint32_t size;
        std::vector<int> read;
    } cases[] = {
        {"first cluster 0", 0, 1000, {}},
        {"first cluster 1", 1, 1000, {}},
        {"first cluster beyond the disk", 2849, 1000, {}},
        {"first cluster beyond the FAT", 4000, 1000, {}},
        {"first cluster 65535", 65535, 1000, {}},
        {"the end of the disk", 2847, 2048, {2847, 2848}},
        {"size -1", 2846, 0xFFFFFFFF, {2846, 2847, 2848}},
        {"size -2147483648", 2848, 0x80000000, {2848}},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("REPORT.TXT", Bytes(10, 1))
            .Clusters({2})
            .FirstCluster(c.first)
            .Size(c.size)
            .Deleted();
        Insert(disk);
        ExpectBox(texts::kTooFewFree);

        EXPECT_EQ(Undelete("REPORT.TXT"), Outcome::Failed) << c.what;

        EXPECT_EQ(m_dir.Read("xEPORT.TXT"), ClusterSectors(c.read)) << c.what;
        for (std::uint32_t sector : SectorsRead()) {
            EXPECT_LT(sector, 2880u) << c.what;
        }
        EXPECT_EQ(Drive().Count(Event::Request), 3 * (14 + 9 + c.read.size())) << c.what;
        // A short output never replaces the one before it.
        std::filesystem::remove(m_dir.Path() / "xEPORT.TXT");
    }
}

// 3000 bytes want six sectors. Above 2840 the live file's four clusters are passed over, which
// leaves 2840, 2841 and 2846 to 2848, five in all.
TEST_F(UndeleteByPath, TooFewFreeClustersLeaveWhatWasGatheredAndSaySo) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(3000, 1)).Clusters({2840, 2841}).Deleted();
    disk.AddFile("LIVE.TXT", Bytes(2048, 2)).Clusters({2842, 2843, 2844, 2845});
    Insert(disk);
    ExpectBox(texts::kTooFewFree);
    undelete::Gathering gathered;

    EXPECT_EQ(Undelete("REPORT.TXT", &gathered), Outcome::Failed);

    EXPECT_EQ(m_dir.Read("xEPORT.TXT"), ClusterSectors({2840, 2841, 2846, 2847, 2848}));
    EXPECT_EQ(gathered.state, undelete::GatherState::Short);
    EXPECT_EQ(gathered.wanted, 6u);
    // A failure does not reset the bar: it stays where the writing ended, at 5 of 6.
    EXPECT_EQ(Range(), std::make_pair(0, 6));
    EXPECT_EQ(m_progress.GetPos(), 5);
}

TEST_F(UndeleteByPath, ReadsThatGiveNoBufferEndTheUndeletionWithAMessage) {
    const struct {
        const char* what;
        std::set<int> failing;
        std::vector<CString> boxes;
        std::vector<int> written;  // the clusters the output holds
        bool output;
        std::string cause;  // what the drive says of its failed opens
    } cases[] = {
        {"root", {1}, {kFailed, texts::kDirectoryDamaged}, {}, false, ""},
        // A missing right is no damaged directory: the drive's own words are the message.
        {"root, the drive saying why", {1}, {kRefused}, {}, false, kRefusal},
        {"subdirectory, the drive saying why", {2}, {kRefused}, {}, false, kRefusal},
        {"subdirectory", {2}, {kFailed, texts::kDirectoryDamaged}, {}, false, ""},
        {"both FAT copies", {3, 4}, {kFailed, kFailed, texts::kFatDamaged}, {}, false, ""},
        {"the first FAT copy", {3}, {kFailed, texts::kUndeleted}, {40, 41, 42}, true, ""},
        {"the second cluster", {5}, {kFailed, texts::kSectorUnreadable}, {40}, true, ""},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        auto dir1 = disk.AddDirectory("DIR1");
        disk.AddFile(dir1, "NOTES.TXT", Bytes(1500, 1)).Clusters({40, 41, 42}).Deleted();
        auto& sim = Insert(disk);
        FlakyOpens flaky(sim, c.failing, c.cause);
        const Through through(*this, flaky);
        for (const CString& box : c.boxes) {
            if (box.starts_with(kFailed)) {
                m_user.AnswerBox(box, IDOK, AfxGetAppName(), MB_OK);
            } else if (box == texts::kUndeleted) {
                ExpectUndeleted();
            } else {
                ExpectBox(box.c_str());
            }
        }

        EXPECT_EQ(Undelete("DIR1\\\xE5OTES.TXT"),
                  c.written.size() == 3 ? Outcome::Succeeded : Outcome::Failed)
            << c.what;

        EXPECT_EQ(m_dir.Exists("xOTES.TXT"), c.output) << c.what;
        if (c.output) {
            EXPECT_EQ(m_dir.Read("xOTES.TXT"), ClusterSectors(c.written)) << c.what;
        }
        std::filesystem::remove("xOTES.TXT");
    }
}

// An entry of the FAT that could not be read tells nothing of its cluster: it is not taken.
TEST_F(UndeleteByPath, AClusterWhoseFatEntryCouldNotBeReadIsNotTaken) {
    Fat12Builder disk;
    // Clusters 341 to 682 have their entries in the FAT's second sector (linear sector 2).
    disk.AddFile("REPORT.TXT", Bytes(2048, 1)).Clusters({339, 340, 341, 342}).Deleted();
    auto& sim = Insert(disk);
    // A FAT12 entry starts at byte n * 3 / 2. Entry 341 starts at byte 511 and runs over into the
    // second sector, and 682 starts at 1023, still inside it; 683 starts at 1024, in the third.
    sim.FailSector(2);
    ExpectUndeleted();
    undelete::Gathering gathered;

    EXPECT_EQ(Undelete("REPORT.TXT", &gathered), Outcome::Succeeded);

    // Four clusters are wanted. 341 to 682 are unknown and passed over, so the search goes on at
    // 683, the first one whose entry was read.
    EXPECT_EQ(gathered.clusters, (std::vector<int>{339, 340, 683, 684}));
    EXPECT_EQ(gathered.state, undelete::GatherState::AroundUsed);
}

TEST_F(UndeleteByPath, AnOutputThatCannotBeCreatedIsReported) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(600)).Deleted();
    Insert(disk);
    // A directory that already has the output's name makes opening the file fail.
    std::filesystem::create_directory("xEPORT.TXT");
    ExpectBox(texts::kCannotOpen);

    EXPECT_EQ(Undelete("REPORT.TXT"), Outcome::Failed);

    EXPECT_TRUE(std::filesystem::is_directory("xEPORT.TXT"));
    // The range is set before the output is opened, so this failure leaves it at the two sectors
    // wanted for 600 bytes, with no step taken.
    EXPECT_EQ(Range(), std::make_pair(0, 2));
    EXPECT_EQ(m_progress.GetPos(), 0);
}

#ifndef _WIN32  // a file size limit is a POSIX resource limit
// A disk that fills up: the file size limit makes the third write fail with EFBIG, as a full
// disk makes it fail with ENOSPC.
TEST_F(UndeleteByPath, AWriteThatFailsIsNeverReportedAsUndeleted) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(2000, 1)).Deleted();
    Insert(disk);
    ExpectBox(texts::kCannotWrite);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process; ignored, it lets the write return an error that the
    // undeletion can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Room for two of the four sectors that 2000 bytes need. Only the soft limit is lowered, so
    // the old one can be put back afterwards.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    // The outcome is kept and checked later, so that the limit is lifted before any check can
    // write its own output.
    const Outcome outcome = Undelete("REPORT.TXT");

    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(outcome, Outcome::Failed);
    // The two sectors written before the failure stay in the file.
    EXPECT_EQ(m_dir.Read("xEPORT.TXT"), Padded(Bytes(1024, 1)));
}
#endif

// Unsafe bytes in the name never lead out of the destination: the same rule as for recovery.
TEST_F(UndeleteByPath, TheOutputNameIsMadeSafe) {
    Fat12Builder disk;
    disk.AddFile("X.TXT", Bytes(100, 6)).RawName("\xE5/ETC   TXT").Deleted();
    Insert(disk);
    ExpectUndeleted();

    // The slash is no separator in a typed path: the whole text is sought as one name in the root.
    // Only the output's name changes, with an underscore for the slash and an x for the mark.
    EXPECT_EQ(Undelete("\xE5/ETC   .TXT"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"x_ETC   .TXT"});
    EXPECT_EQ(m_dir.Read("x_ETC   .TXT"), Padded(Bytes(100, 6)));
}

}  // namespace

namespace {

// The report a caller gets beside the outcome, of the same shape as a recovery's.
TEST_F(UndeleteByPath, TheReportSaysWhatTheUndeletionMet) {
    using Stop = fat12::CopyReport::Stop;
    using End = fat12::CopyReport::End;
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(1000, 1)).Deleted();
    disk.AddFile("END.TXT", Bytes(1024, 2)).Clusters({2848}).Size(2048).Deleted();
    Insert(disk);
    CFileUndeleter undeleter(DriveA());
    fat12::CopyReport report;

    ExpectUndeleted();
    EXPECT_EQ(undeleter.UndeleteByPath("REPORT.TXT", m_progress, &report), Outcome::Succeeded);
    EXPECT_EQ(report.stop, Stop::Copied);
    EXPECT_EQ(report.end, End::Size);
    EXPECT_EQ(report.entrySize, 1000u);
    EXPECT_EQ(report.sectorsWanted, 2u);
    EXPECT_EQ(report.sectorsWritten, 2u);
    EXPECT_EQ(report.bytesWritten, 1024u);
    EXPECT_EQ(report.outputName, "xEPORT.TXT");
    EXPECT_FALSE(report.Damaged());

    ExpectBox(texts::kTooFewFree);
    EXPECT_EQ(undeleter.UndeleteByPath("END.TXT", m_progress, &report), Outcome::Failed);
    EXPECT_EQ(report.stop, Stop::Copied);
    EXPECT_EQ(report.end, End::Bound);
    EXPECT_EQ(report.sectorsWanted, 4u);
    EXPECT_EQ(report.sectorsWritten, 1u);
    EXPECT_TRUE(report.Damaged());

    ExpectNotFound();
    EXPECT_EQ(undeleter.UndeleteByPath("NONE.TXT", m_progress, &report), Outcome::Failed);
    EXPECT_EQ(report.stop, Stop::NotFound);
}

}  // namespace
