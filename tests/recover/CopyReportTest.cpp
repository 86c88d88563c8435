// What the recovery engine tells its caller beside the outcome: filler sectors, guessed FAT
// entries, a chain that ends short or leaves the disk, the second FAT copy, and the output's
// length and name on request. The boxes stay those of the dialogs.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/recover/RecoverFixture.h"

namespace {

using End = fat12::CopyReport::End;
using Stop = fat12::CopyReport::Stop;

// The vector is taken by value, so resize cuts a copy. Bytes shorter than n would be filled up
// with zeros, so a caller that cares about the length has to check it separately.
std::vector<std::uint8_t> Head(std::vector<std::uint8_t> bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

class CopyReportTest : public RecoverTest, public testing::WithParamInterface<bool> {
protected:
    // The transfer path of the case: the per-sector channel, or the raw volume alone.
    drive::SimulatedDrive& InsertOnPath(const Fat12Builder& disk) {
        // The channel is set on the drive that Insert returns, so a test that inserts again must
        // come through here again to keep its path.
        auto& sim = Insert(disk);
        sim.SetPerSectorChannelOffered(GetParam());
        return sim;
    }
};

TEST_P(CopyReportTest, AWholeFileReportsNothingToDistrust) {
    Fat12Builder disk;
    // 1300 bytes need three sectors, 2 * 512 being 1024. The clusters are out of order, so a copy
    // that merely ran on from cluster 40 would not be the file.
    disk.AddFile("FILE.TXT", Bytes(1300, 1)).Clusters({40, 44, 41});
    InsertOnPath(disk);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded);

    EXPECT_EQ(report.stop, Stop::Copied);
    EXPECT_EQ(report.end, End::Size);
    EXPECT_EQ(report.entrySize, 1300u);
    EXPECT_EQ(report.sectorsWanted, 3u);
    EXPECT_EQ(report.sectorsWritten, 3u);
    // Whole sectors are written unless the options ask for a cut: 3 * 512 = 1536, though the entry
    // says 1300.
    EXPECT_EQ(report.bytesWritten, 1536u);
    EXPECT_EQ(report.outputName, "FILE.TXT");
    EXPECT_TRUE(report.filler.empty());
    EXPECT_TRUE(report.guesses.empty());
    EXPECT_TRUE(report.badLinks.empty());
    EXPECT_FALSE(report.secondFatCopyUsed);
    EXPECT_FALSE(report.Damaged());
}

TEST_P(CopyReportTest, AnUnreadableDataSectorIsFillerAndNamesItsDiskSector) {
    Fat12Builder disk;
    auto file = disk.AddFile("FILE.TXT", Bytes(2048, 1)).Clusters({40, 41, 42, 43});
    auto& sim = InsertOnPath(disk);
    // Sector(1) counts from zero: it is the file's second sector, in cluster 41. With the data
    // area starting at sector 33 for cluster 2, that is disk sector 33 + 39 = 72.
    sim.FailSector(static_cast<std::uint32_t>(file.Sector(1)));
    // The dialogs' message, as before: nothing of the damage is shown by the engine.
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded);

    ASSERT_EQ(report.filler.size(), 1u);
    EXPECT_EQ(report.filler[0].outputSector, 1u);
    EXPECT_EQ(report.filler[0].diskSector, file.Sector(1));
    EXPECT_EQ(report.end, End::Size);
    EXPECT_TRUE(report.Damaged());
}

TEST_P(CopyReportTest, AnEntryReadFromNeitherFatCopyIsAGuessFromTheNextSectorOn) {
    Fat12Builder disk;
    disk.AddFile("FILE.TXT", Bytes(1536, 1)).Clusters({40, 41, 42});
    auto& sim = InsertOnPath(disk);
    // Sectors 1 and 10 are the first sectors of the two FAT copies. A FAT12 entry takes one and a
    // half bytes, so cluster 40's lies at byte 60 and the whole chain depends on these two
    // sectors.
    sim.FailSector(1);
    sim.FailSector(10);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded);

    // Every entry of the first FAT sector is a guess; the last one decides nothing.
    ASSERT_EQ(report.guesses.size(), 2u);
    EXPECT_EQ(report.guesses[0].cluster, 40);
    // The entry of cluster 40 chooses where output sector 1 comes from, so distrust starts there
    // and not at sector 0, whose cluster the directory entry gives.
    EXPECT_EQ(report.guesses[0].fromOutputSector, 1u);
    EXPECT_EQ(report.guesses[1].cluster, 41);
    EXPECT_EQ(report.guesses[1].fromOutputSector, 2u);
    EXPECT_FALSE(report.secondFatCopyUsed);
    EXPECT_TRUE(report.Damaged());
    // The guesses lead from 40 to 41 and from 41 to 42. The file is contiguous, so they hit the
    // right clusters, and the report still counts as damaged.
    EXPECT_EQ(m_dir.Read("FILE.TXT"), ClusterSectors({40, 41, 42}));
}

// The whole-run path reads the FAT as one run: when that fails, the second copy is read, as the
// per-sector path does sector by sector, and a fragmented file comes back right on both.
TEST_P(CopyReportTest, AFailedFirstFatCopyIsReadFromTheSecondOnBothPaths) {
    Fat12Builder disk;
    disk.AddFile("OTHER.TXT", Bytes(512 * 6, 2));
    // The chain jumps back and forth, so guessing the following cluster would give wrong contents.
    // All six entries lie in the failing first FAT sector, cluster 80's being at byte 120.
    auto file = disk.AddFile("FRAG.TXT", Bytes(512 * 5 + 100, 1)).Clusters({60, 40, 70, 41, 80, 3});
    auto& sim = InsertOnPath(disk);
    sim.FailSector(1);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FRAG.TXT", report), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("FRAG.TXT"), FileSectors(file, 6));
    EXPECT_TRUE(report.secondFatCopyUsed);
    EXPECT_TRUE(report.guesses.empty());
    // Reading the other copy is no damage in itself: the entries are real ones and no sector is
    // filler.
    EXPECT_FALSE(report.Damaged());
}

// The dialogs follow the first FAT copy even where it breaks a chain that the second gives whole,
// and never read the second for it; the command line's choice takes the chain from the second.
TEST_P(CopyReportTest, AChainTheFirstCopyBreaksIsTakenFromTheSecondOnlyWhenAsked) {
    Fat12Builder disk;
    auto file = disk.AddFile("FILE.TXT", Bytes(1536, 1)).Clusters({40, 41, 42});
    // Only the first copy is changed, so the two disagree about cluster 41 alone: 0 in the first,
    // 42 in the second.
    disk.SetFatEntry(41, 0, Fat12Builder::Copy::First);
    for (const fat12::FatCopies copies : {fat12::FatCopies::First, fat12::FatCopies::Both}) {
        InsertOnPath(disk);
        // The scripted answer serves one box, so it is queued again for each of the two
        // recoveries.
        ExpectRecovered();
        fat12::CopyReport report;
        fat12::CopyOptions options;
        options.fat = copies;

        EXPECT_EQ(Recover("FILE.TXT", report, options), Outcome::Succeeded);

        const bool both = copies == fat12::FatCopies::Both;
        EXPECT_EQ(report.chainFromSecondCopy, both);
        EXPECT_EQ(report.badLinks.empty(), both);
        EXPECT_EQ(report.Damaged(), !both);
        // The copies are compared only when both may be used. With the first alone the list stays
        // empty, although the disk is the same.
        EXPECT_EQ(report.differingFatClusters, both ? std::vector<int>{41} : std::vector<int>{});
        if (both) {
            EXPECT_EQ(m_dir.Read("FILE.TXT"), FileSectors(file, 3));
        }
        const auto read = SectorsRead();
        // Sector 10 begins the second copy. The per-sector channel logs three requests for it,
        // while a whole run is logged once, under its first sector. A count of 0 shows that the
        // second copy was left alone.
        EXPECT_EQ(std::count(read.begin(), read.end(), 10u), both ? (GetParam() ? 3 : 1) : 0);
    }
}

TEST_P(CopyReportTest, AChainThatEndsBeforeTheSizeIsShort) {
    Fat12Builder disk;
    disk.AddFile("FILE.TXT", Bytes(90 * 1024, 1))
        .Clusters({40, 41, 42, 43, 44, 45, 46, 47, 48, 49});
    InsertOnPath(disk);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded);

    EXPECT_EQ(report.end, End::ChainEnd);
    // 90 * 1024 bytes are 180 sectors, but the chain has ten clusters of one sector, so 10 * 512 =
    // 5120 bytes come out. The outcome is still a success; the report alone tells the file is
    // short.
    EXPECT_EQ(report.sectorsWanted, 180u);
    EXPECT_EQ(report.sectorsWritten, 10u);
    EXPECT_EQ(report.bytesWritten, 5120u);
    EXPECT_TRUE(report.Damaged());
}

TEST_P(CopyReportTest, ALinkToAFreeOrBadClusterIsFollowedAndReported) {
    // In FAT12, 0x000 marks a free cluster and 0xFF7 a bad one. Neither is an end mark, so the
    // copy goes on through the link.
    for (const unsigned next : {0x000u, 0xFF7u}) {
        Fat12Builder disk;
        disk.AddFile("FILE.TXT", Bytes(1536, 1)).Clusters({40, 41, 42});
        disk.SetFatEntry(41, next);
        InsertOnPath(disk);
        ExpectRecovered();
        fat12::CopyReport report;

        EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded) << next;

        ASSERT_EQ(report.badLinks.size(), 1u) << next;
        EXPECT_EQ(report.badLinks[0].cluster, 41) << next;
        EXPECT_EQ(report.badLinks[0].next, next) << next;
        // Clusters 40 and 41 fill output sectors 0 and 1, so the link out of 41 first affects
        // sector 2.
        EXPECT_EQ(report.badLinks[0].fromOutputSector, 2u) << next;
        EXPECT_TRUE(report.Damaged()) << next;
    }
}

TEST_P(CopyReportTest, AChainOutOfTheFatEndsAtABound) {
    Fat12Builder disk;
    disk.AddFile("FILE.TXT", Bytes(2048, 1)).Clusters({40, 41});
    // Nine FAT sectors hold 4608 bytes, or 3072 entries, so cluster 3840 has no entry from which
    // the chain could go on.
    disk.SetFatEntry(41, 0xF00);  // 3,840: beyond the disk and beyond the FAT
    InsertOnPath(disk);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded);

    EXPECT_EQ(report.end, End::Bound);
    // The size asks for four sectors. Clusters 40 and 41 give two, the sector beyond the disk is
    // written as a third, and the fourth is never reached.
    EXPECT_EQ(report.sectorsWritten, 3u);
    ASSERT_EQ(report.badLinks.size(), 1u);
    EXPECT_EQ(report.badLinks[0].next, 0xF00u);
    // The sector beyond the disk reads as an unreadable one.
    ASSERT_EQ(report.filler.size(), 1u);
    EXPECT_EQ(report.filler[0].outputSector, 2u);
}

TEST_P(CopyReportTest, ASizeBeyondTheDataAreaEndsAtABound) {
    Fat12Builder disk;
    // The chain's last link leads back to cluster 2, so it has no end of its own, and the size
    // would ask for 4,194,304 sectors. The copy must stop by a limit of its own.
    disk.AddFile("FILE.TXT", Bytes(512, 1)).Clusters({2}).ChainEnd(2).Size(0x7FFFFFFF);
    InsertOnPath(disk);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.TXT", report), Outcome::Succeeded);

    // The data area runs from sector 33 to 2879, which is 2847 sectors. The wanted count is
    // already held to that, so it equals the written count and only the end tells of the bound.
    EXPECT_EQ(report.sectorsWanted, 2847u);
    EXPECT_EQ(report.sectorsWritten, 2847u);
    EXPECT_EQ(report.end, End::Bound);
    EXPECT_TRUE(report.Damaged());
}

TEST_P(CopyReportTest, TheOutputMayBeCutToTheSizeAndNamedWithoutFillingSpaces) {
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    const auto bytes = Bytes(1000, 1);
    disk.AddFile(docs, "LETTER.TXT", bytes);
    disk.AddFile("README", Bytes(700, 2));
    InsertOnPath(disk);
    // The two options are independent: the first cuts the last sector's rest, the second drops the
    // filling spaces, and with them the dot of a name without extension.
    const fat12::CopyOptions options{fat12::OutputLength::EntrySize, fat12::OutputNaming::Trimmed};
    struct {
        CString path;
        std::string output;
        std::size_t size;
    } cases[] = {
        {"DOCS    \\LETTER  .TXT", "LETTER.TXT", 1000},
        {"docs\\letter.txt", "LETTER.TXT", 1000},
        {"README  .   ", "README", 700},
    };
    for (const auto& c : cases) {
        ExpectRecovered();
        fat12::CopyReport report;
        EXPECT_EQ(Recover(c.path, report, options), Outcome::Succeeded) << c.path;
        EXPECT_EQ(report.outputName, c.output) << c.path;
        EXPECT_EQ(report.bytesWritten, c.size) << c.path;
        // The length on disk is checked beside the reported one, since the report alone could
        // claim a cut that was not made.
        EXPECT_EQ(m_dir.Read(c.output).size(), c.size) << c.path;
    }
    EXPECT_EQ(m_dir.Read("LETTER.TXT"), bytes);
    // Cut or whole, the bytes up to the size are the same.
    ExpectRecovered();
    EXPECT_EQ(Recover("DOCS\\LETTER.TXT"), Outcome::Succeeded);
    EXPECT_EQ(Head(m_dir.Read("LETTER.TXT"), 1000), bytes);
    // Without options 1000 bytes take two whole sectors, so 24 bytes follow the file's own.
    EXPECT_EQ(m_dir.Read("LETTER.TXT").size(), 1024u);
}

TEST_P(CopyReportTest, AShortChainCutToTheSizeKeepsWhatWasWritten) {
    Fat12Builder disk;
    disk.AddFile("FILE.TXT", Bytes(2000, 1)).Clusters({40, 41});
    InsertOnPath(disk);
    ExpectRecovered();
    fat12::CopyReport report;

    // The size of 2000 is larger than the 1024 bytes that two clusters give. The cut may shorten
    // the output but must not stretch it to the size.
    EXPECT_EQ(Recover("FILE.TXT", report, {fat12::OutputLength::EntrySize}), Outcome::Succeeded);

    EXPECT_EQ(report.end, End::ChainEnd);
    EXPECT_EQ(m_dir.Read("FILE.TXT"), ClusterSectors({40, 41}));
}

struct StopCase {
    const char* name;
    const char* path;
    Stop stop;
};

// These cases end before any file data is copied, so they are not run once per transfer path.
class CopyReportStops : public RecoverTest, public testing::WithParamInterface<StopCase> {};

TEST_P(CopyReportStops, SayWhereTheRecoveryEnded) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10, 1));
    Insert(disk);
    const StopCase& c = GetParam();
    switch (c.stop) {
        case Stop::EmptyPath:
            m_user.AnswerBox("Please give/select a File to recover !!", IDOK);
            break;
        case Stop::BadFormat:
            m_user.AnswerBox("File name format invalid ! \n-->Please use dos 8.3 format<-- ", IDOK);
            break;
        default:
            ExpectNotFound();
    }
    fat12::CopyReport report;
    // The report starts with a value none of the cases expects, so a recovery that left the field
    // alone would fail the test.
    report.stop = Stop::Copied;

    EXPECT_EQ(Recover(c.path, report), Outcome::Failed);

    EXPECT_EQ(report.stop, c.stop);
}

INSTANTIATE_TEST_SUITE_P(Engine, CopyReportStops,
                         testing::Values(StopCase{"Empty", "", Stop::EmptyPath},
                                         StopCase{"BadFormat", "LONGNAMES.TXT", Stop::BadFormat},
                                         StopCase{"NotFound", "B.TXT", Stop::NotFound}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drive A: whose raw volume opens for the first n calls only, as a drive that goes away.
class GoneAfter : public drive::IDrive {
public:
    GoneAfter(drive::SimulatedDrive& sim, int opens) : m_sim(sim), m_left(opens) {}
    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override { return nullptr; }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        // The count is taken before it is lowered: with n = 1 the first call sees 1 and opens, the
        // second sees 0 and gets nothing, as do those after it.
        return m_left-- > 0 ? m_sim.OpenRawVolume(access) : nullptr;
    }

private:
    drive::SimulatedDrive& m_sim;
    int m_left;
};

TEST_F(RecoverTest, NeitherFatCopyStopsWithoutAMessageOfTheEngine) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10, 1));
    auto& sim = Insert(disk);
    // The single opening is spent on finding A.TXT in the root directory, so both FAT reads meet a
    // drive that no longer opens. With 0 the search itself would fail.
    GoneAfter gone(sim, 1);
    const Through through(*this, gone);
    // The sector layer's own box, once for each FAT copy.
    m_user.AnswerBox("Failed !", IDOK);
    m_user.AnswerBox("Failed !", IDOK);
    fat12::CopyReport report;

    EXPECT_EQ(Recover("A.TXT", report), Outcome::Failed);

    EXPECT_EQ(report.stop, Stop::FatUnreadable);
    EXPECT_FALSE(m_dir.Exists("A.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Paths, CopyReportTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Both branches become std::string, since the first one is; two bare
                             // literals would make the lambda return a pointer.
                             return info.param ? std::string("PerSector") : "WholeRun";
                         });

}  // namespace
