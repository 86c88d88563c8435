// How a found file is copied: the reads in order, the FAT and its second copy, the chain with its
// damage and bounds, the progress bar, and unreadable sectors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>

#include "floppy/Layout.h"
#include "platform/ui/Wnd.h"
#include "tests/recover/RecoverFixture.h"
#include "tests/support/FlakyOpens.h"

namespace {

using Event = drive::SimulatedDrive::Event;

constexpr char kFailed[] = "Failed !";
// What a drive that knows why it cannot be opened says, and its box.
constexpr char kRefusal[] = "Drive A: could not be opened (access is denied).";
const CString kRefused = CString(kFailed) + "\n\n" + kRefusal;
constexpr char kRetry[] =
    "\nError reading sector.Recovered file may be corrupted !\n Do you still want to continue ?";

// The distinct sectors a per-sector read asked for, in order (each is asked three times).
std::vector<std::uint32_t> Distinct(const std::vector<std::uint32_t>& requests) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t s : requests) {
        if (out.empty() || out.back() != s) {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        out.push_back(first + i);
    }
    return out;
}

std::vector<std::uint32_t> operator+(std::vector<std::uint32_t> a,
                                     const std::vector<std::uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CopyAlongChain : public RecoverTest {};

TEST_F(CopyAlongChain, ReadsTheRootTheDirectoryTheFatAndEachClusterInThatOrder) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    auto file = disk.AddFile(dir1, "MYFILE.EXT", Bytes(1000)).Clusters({60, 50});
    auto& sim = Insert(disk);
    const auto expected = Range(19, 14) +
                          std::vector<std::uint32_t>{static_cast<std::uint32_t>(dir1.Sector())} +
                          Range(1, 9) + std::vector<std::uint32_t>{60 + 31, 50 + 31};

    ExpectRecovered();
    EXPECT_EQ(Recover("DIR1\\MYFILE.EXT"), Outcome::Succeeded);
    const std::vector<std::uint32_t> requests = SectorsRead();
    EXPECT_EQ(Distinct(requests), expected);
    EXPECT_EQ(requests.size(), 3 * expected.size());
    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 2));

    // On the raw volume: one run per read.
    sim.ClearLog();
    sim.SetPerSectorChannelOffered(false);
    ExpectRecovered();
    EXPECT_EQ(Recover("DIR1\\MYFILE.EXT"), Outcome::Succeeded);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const auto& e : sim.Log()) {
        if (e.event == Event::RawRead) {
            runs.emplace_back(e.sector, e.count);
        }
    }
    EXPECT_EQ(
        runs,
        (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
            {19, 14}, {static_cast<std::uint32_t>(dir1.Sector()), 1}, {1, 9}, {91, 1}, {81, 1}}));
    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 2));
}

// One progress state as the recording user writes it down: "0..2 @1 /1 file 512".
struct BarState {
    int lower = 0, upper = 0, pos = 0, step = 0;
    long file = -1;
};

std::optional<BarState> ParseBarState(const std::string& event) {
    BarState state;
    if (std::sscanf(event.c_str(), "%d..%d @%d /%d file %ld", &state.lower, &state.upper,
                    &state.pos, &state.step, &state.file) != 5) {
        return std::nullopt;
    }
    return state;
}

// What the bar must do around one successful copy of sectors sectors: reset to 0 before the run,
// a range of 0..upper and a step of 1 for the run, each step +1 and made before its sector
// reaches the file, the top reached before the message, and reset again after it.
void ExpectProgressRun(const std::vector<std::string>& events, const std::string& box, int upper,
                       int sectors) {
    const auto boxAt = std::find(events.begin(), events.end(), box);
    ASSERT_NE(boxAt, events.end()) << "no box " << box;
    std::vector<BarState> run;
    for (auto it = events.begin(); it != boxAt; ++it) {
        const auto state = ParseBarState(*it);
        ASSERT_TRUE(state) << "not a bar state: " << *it;
        run.push_back(*state);
    }
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.front().pos, 0) << "the bar starts from a reset";
    std::size_t first = 0;
    while (first < run.size() && run[first].pos == 0) {
        ++first;
    }
    ASSERT_GT(first, 0u);
    const BarState& ready = run[first - 1];
    EXPECT_EQ(ready.lower, 0);
    EXPECT_EQ(ready.upper, upper) << "the range is set before the first step";
    EXPECT_EQ(ready.step, 1);
    int pos = 0;
    for (std::size_t i = first; i < run.size(); ++i) {
        EXPECT_EQ(run[i].lower, 0) << i;
        EXPECT_EQ(run[i].upper, upper) << i;
        EXPECT_EQ(run[i].step, 1) << i;
        const bool last = i + 1 == run.size();
        if (run[i].pos != pos && !last) {
            EXPECT_EQ(run[i].pos, pos + 1) << "a step is one sector, at state " << i;
            EXPECT_EQ(run[i].file, 512L * pos) << "step " << run[i].pos << " before its sector";
        }
        pos = run[i].pos;
    }
    EXPECT_EQ(run.back().pos, upper) << "the top is reached before the message";
    EXPECT_EQ(run.back().file, 512L * sectors);
    EXPECT_LE(sectors, upper);

    ASSERT_NE(boxAt + 1, events.end()) << "no reset after the message";
    for (auto it = boxAt + 1; it != events.end(); ++it) {
        const auto state = ParseBarState(*it);
        ASSERT_TRUE(state) << "not a bar state: " << *it;
        EXPECT_EQ(state->upper, 0) << *it;
        EXPECT_EQ(state->pos, 0) << *it;
    }
}

// The bar is reset, then runs from 0 to size div 512 + 1 in steps of one sector, each step made
// before its sector reaches the file; it is set to its top before the message and reset after.
TEST_F(CopyAlongChain, OutputLengthAndProgressFollowTheSize) {
    for (const std::uint32_t size : {0u, 1u, 511u, 512u, 1000u, 1024u, 1025u, 5000u}) {
        Fat12Builder disk;
        auto file = disk.AddFile("MYFILE.EXT", Bytes(size));
        Insert(disk);
        // A leftover file of the name, so that the length is known from the first state on.
        std::ofstream("MYFILE.EXT") << "";
        // Left over from an earlier use, to be reset.
        m_progress.SetRange32(0, 100);
        m_progress.SetStep(10);
        m_progress.SetPos(30);
        m_user.m_events.clear();
        m_user.m_watch = "MYFILE.EXT";
        ExpectRecovered();

        EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Succeeded) << size;

        const int sectors = static_cast<int>((size + 511) / 512);
        SCOPED_TRACE("size " + std::to_string(size));
        ExpectProgressRun(m_user.m_events, "box \nFile Recovered !\n",
                          static_cast<int>(size / 512 + 1), sectors);
        EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, static_cast<std::uint32_t>(sectors)))
            << size;
    }
}

TEST_F(CopyAlongChain, FollowsTheChainAsTheFatHasIt) {
    const struct {
        const char* what;
        std::vector<int> clusters;
        unsigned chainEnd;
        std::uint32_t size;
        std::vector<int> read;  // the clusters whose sectors make the output
    } cases[] = {
        {"fragmented", {40, 45, 41}, 0xFFF, 1500, {40, 45, 41}},
        {"longer than the size", {40, 41, 42, 43}, 0xFFF, 1000, {40, 41}},
        {"ending early", {40}, 0xFFF, 2000, {40}},
        {"0xFF8 ends it", {40}, 0xFF8, 1024, {40}},
        {"looping", {40, 41}, 40, 2560, {40, 41, 40, 41, 40}},
        {"a free entry is followed, to the root", {40}, 0x000, 1024, {40, 0}},
        {"0xFF7 is followed, beyond the disk and the FAT", {40}, 0xFF7, 1536, {40, 0xFF7}},
        {"to the last cluster of the FAT", {2848}, 3071, 1536, {2848, 3071, 2}},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("OTHER.TXT", Bytes(30 * 512, 1));  // clusters 2 to 31, data to tell apart
        disk.AddFile("FILE.TXT", Bytes(c.clusters.size() * 512, 2))
            .Clusters(c.clusters)
            .ChainEnd(c.chainEnd)
            .Size(c.size);
        disk.SetFatEntry(3071, 2);
        Insert(disk);
        ExpectRecovered();

        EXPECT_EQ(Recover("FILE.TXT"), Outcome::Succeeded) << c.what;

        EXPECT_EQ(m_dir.Read("FILE.TXT"), ClusterSectors(c.read)) << c.what;
    }
}

// Beyond the disk the sector layer gives spaces; beyond the FAT there is no next cluster.
TEST_F(CopyAlongChain, AFirstClusterOutsideTheFatGivesOneSectorOfSpaces) {
    for (std::uint16_t first : {3072, 4095, 65535}) {
        Fat12Builder disk;
        disk.AddFile("FILE.TXT", Bytes(10)).FirstCluster(first).Size(5000);
        Insert(disk);
        ExpectRecovered();

        EXPECT_EQ(Recover("FILE.TXT"), Outcome::Succeeded) << first;

        EXPECT_EQ(m_dir.Read("FILE.TXT"), std::vector<std::uint8_t>(512, ' ')) << first;
    }
}

// A size far beyond the disk with a chain that never ends: no more sectors than the data area
// holds, and the bar still ends at its top.
TEST_F(CopyAlongChain, ASizeBeyondTheDiskIsBoundedByTheDataArea) {
    Fat12Builder disk;
    disk.AddFile("HUGE.BIN", Bytes(1024)).Clusters({40, 41}).ChainEnd(40).Size(0xFFFFFFFF);
    Insert(disk);
    ExpectRecovered();

    EXPECT_EQ(Recover("HUGE.BIN"), Outcome::Succeeded);

    const std::vector<std::uint8_t> out = m_dir.Read("HUGE.BIN");
    ASSERT_EQ(out.size(), 512u * fat12::kLayout1440.DataSectors());
    const std::vector<std::uint8_t> pair = ClusterSectors({40, 41});
    for (std::size_t i = 0; i < out.size(); i += 1024) {
        ASSERT_TRUE(
            std::equal(out.begin() + static_cast<std::ptrdiff_t>(i),
                       out.begin() + static_cast<std::ptrdiff_t>(std::min(out.size(), i + 1024)),
                       pair.begin()))
            << "at byte " << i;
    }
    const auto& events = m_user.m_events;
    const auto box = std::find(events.begin(), events.end(), "box \nFile Recovered !\n");
    ASSERT_NE(box, events.begin());
    EXPECT_EQ(*(box - 1), "0..2848 @2848 /1");
    EXPECT_EQ(*(box - 2), "0..2848 @2847 /1");
}

TEST_F(CopyAlongChain, AnUnreadableDataSectorIsWrittenAsItCameBackWithoutAMessage) {
    const struct {
        const char* what;
        bool perSector;
        bool garbage;
    } cases[] = {
        {"per sector", true, false},
        {"per sector, garbage stored", true, true},
        {"raw volume", false, false},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        auto file = disk.AddFile("MYFILE.EXT", Bytes(1500));
        auto& sim = Insert(disk);
        sim.SetPerSectorChannelOffered(c.perSector);
        if (c.garbage) {
            sim.StoreGarbageAndFail(static_cast<std::uint32_t>(file.Sector(1)), 0xEE);
        } else {
            sim.FailSector(static_cast<std::uint32_t>(file.Sector(1)));
        }
        ExpectRecovered();

        EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Succeeded) << c.what;

        std::vector<std::uint8_t> expected = FileSectors(file, 3);
        std::fill(expected.begin() + 512, expected.begin() + 1024, c.garbage ? 0xEE : ' ');
        EXPECT_EQ(m_dir.Read("MYFILE.EXT"), expected) << c.what;
    }
}

TEST_F(CopyAlongChain, AFailedFirstFatSectorIsReadFromTheSecondCopy) {
    Fat12Builder disk;
    auto file = disk.AddFile("FRAG.TXT", Bytes(1500)).Clusters({40, 45, 41});
    auto& sim = Insert(disk);
    sim.FailSector(1);
    ExpectRecovered();

    EXPECT_EQ(Recover("FRAG.TXT"), Outcome::Succeeded);

    EXPECT_EQ(sim.RequestsFor(10), 3u);
    EXPECT_EQ(m_dir.Read("FRAG.TXT"), FileSectors(file, 3));
}

TEST_F(CopyAlongChain, AReadableFirstCopyIsUsedEvenWhereTheSecondDiffers) {
    Fat12Builder disk;
    auto file = disk.AddFile("FRAG.TXT", Bytes(1500)).Clusters({40, 45, 41});
    disk.SetFatEntry(40, 41, Fat12Builder::Copy::Second);
    auto& sim = Insert(disk);
    ExpectRecovered();

    EXPECT_EQ(Recover("FRAG.TXT"), Outcome::Succeeded);

    EXPECT_EQ(sim.RequestsFor(10), 0u);
    EXPECT_EQ(m_dir.Read("FRAG.TXT"), FileSectors(file, 3));
}

// An entry that neither copy gave holds the spaces of the failed read: the file is taken to go
// on in the next cluster, whatever the rest of the chain.
TEST_F(CopyAlongChain, AFatEntryReadFromNeitherCopyMeansTheNextCluster) {
    const struct {
        const char* what;
        bool perSector;
        std::vector<std::uint32_t> bad;
    } cases[] = {
        {"per sector, both copies", true, {1, 10}},
        {"raw volume, both copies", false, {1, 10}},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("FILE.TXT", Bytes(1536, 1)).Clusters({40, 50, 51});
        disk.AddFile("NEXT.TXT", Bytes(1024, 2)).Clusters({41, 42});
        auto& sim = Insert(disk);
        sim.SetPerSectorChannelOffered(c.perSector);
        for (std::uint32_t s : c.bad) {
            sim.FailSector(s);
        }
        ExpectRecovered();

        EXPECT_EQ(Recover("FILE.TXT"), Outcome::Succeeded) << c.what;

        EXPECT_EQ(m_dir.Read("FILE.TXT"), ClusterSectors({40, 41, 42})) << c.what;
    }
}

// An entry is unread as soon as one of its bytes lies in a sector that came back unread, whatever
// those bytes hold: the entry of cluster 341 spans the first two FAT sectors, and a failed read
// can leave garbage instead of spaces.
TEST_F(CopyAlongChain, AFatEntryWithAnUnreadByteMeansTheNextCluster) {
    const struct {
        const char* what;
        int first;
        std::vector<std::uint32_t> bad;  // a sector of the first FAT copy and its second copy
        bool garbage;
    } cases[] = {
        {"entry across two FAT sectors, the second unread", 341, {2, 11}, false},
        {"garbage left by the failed reads", 40, {1, 10}, true},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("FILE.TXT", Bytes(1536, 1)).Clusters({c.first, c.first + 9, c.first + 10});
        disk.AddFile("NEXT.TXT", Bytes(1024, 2)).Clusters({c.first + 1, c.first + 2});
        auto& sim = Insert(disk);
        for (std::uint32_t s : c.bad) {
            if (c.garbage) {
                sim.StoreGarbageAndFail(s, 0xEE);
            } else {
                sim.FailSector(s);
            }
        }
        ExpectRecovered();

        EXPECT_EQ(Recover("FILE.TXT"), Outcome::Succeeded) << c.what;

        EXPECT_EQ(m_dir.Read("FILE.TXT"), ClusterSectors({c.first, c.first + 1, c.first + 2}))
            << c.what;
    }
}

// Cluster 10 leads to 32 (entry 0x020) beside cluster 11 leading to 18 (entry 0x012): the FAT
// holds 0x20 0x20 at bytes 15 and 16, and they are read as they stand.
TEST_F(CopyAlongChain, TwoSpaceBytesInAReadableFatAreAnOrdinaryEntry) {
    Fat12Builder disk;
    auto z = disk.AddFile("Z.BIN", Bytes(1024, 100)).Clusters({10, 32});
    disk.AddFile("W.BIN", Bytes(1024, 101)).Clusters({11, 18});
    Insert(disk);
    ASSERT_EQ(Image()[512 + 15], 0x20);
    ASSERT_EQ(Image()[512 + 16], 0x20);
    ExpectRecovered();

    EXPECT_EQ(Recover("Z.BIN"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("Z.BIN"), FileSectors(z, 2));
}

TEST_F(CopyAlongChain, WhenTheFirstFatGivesNoBufferTheSecondCopyIsReadWhole) {
    Fat12Builder disk;
    auto file = disk.AddFile("FRAG.TXT", Bytes(1500)).Clusters({40, 45, 41});
    disk.SetFatEntry(40, 0xFFF, Fat12Builder::Copy::First);  // only the second copy has it all
    auto& sim = Insert(disk);
    FlakyOpens flaky(sim, {2});
    const Through through(*this, flaky);
    m_user.AnswerBox(kFailed, IDOK, AfxGetAppName(), MB_OK);
    ExpectRecovered();

    EXPECT_EQ(Recover("FRAG.TXT"), Outcome::Succeeded);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const auto& e : sim.Log()) {
        if (e.event == Event::RawRead) {
            runs.emplace_back(e.sector, e.count);
        }
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                        {19, 14}, {10, 9}, {71, 1}, {76, 1}, {72, 1}}));
    EXPECT_EQ(m_dir.Read("FRAG.TXT"), FileSectors(file, 3));
}

TEST_F(CopyAlongChain, ReadsThatGiveNoBufferEndTheRecovery) {
    const struct {
        const char* what;
        CString path;
        std::set<int> failing;
        std::vector<CString> boxes;
        std::string cause;  // what the drive says of its failed opens
    } cases[] = {
        {"root",
         "DIR1\\MYFILE.EXT",
         {1},
         {kFailed, " Root Directory-Sector damaged...\nFile CAN NOT be Recovered\n"},
         ""},
        // A missing right is no damaged directory: the drive's own words are the message.
        {"root, the drive saying why", "DIR1\\MYFILE.EXT", {1}, {kRefused}, kRefusal},
        {"subdirectory, the drive saying why", "DIR1\\MYFILE.EXT", {2}, {kRefused}, kRefusal},
        {"subdirectory",
         "DIR1\\MYFILE.EXT",
         {2},
         {kFailed, " Root Directory-Sector damaged...\nFile CAN NOT be Recovered\n"},
         ""},
        {"both FAT copies", "DIR1\\MYFILE.EXT", {3, 4}, {kFailed, kFailed}, ""},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        auto dir1 = disk.AddDirectory("DIR1");
        disk.AddFile(dir1, "MYFILE.EXT", Bytes(1000));
        auto& sim = Insert(disk);
        FlakyOpens flaky(sim, c.failing, c.cause);
        const Through through(*this, flaky);
        for (const CString& box : c.boxes) {
            const bool failed = box.starts_with(kFailed);
            m_user.AnswerBox(box, IDOK,
                             failed ? AfxGetAppName() : CString("Error recovering file !!"),
                             failed ? MB_OK : MB_OK | MB_ICONEXCLAMATION);
        }

        EXPECT_EQ(Recover(c.path), Outcome::Failed) << c.what;

        EXPECT_TRUE(m_dir.Names().empty()) << c.what;
        int lower = -1;
        int upper = -1;
        m_progress.GetRange(lower, upper);
        EXPECT_EQ(upper, 0) << c.what;
    }
}

// The drive goes away while the second sector is read: the sector layer says so, and the user
// is asked; OK tries the same sector again, and once the drive is back the copy goes on.
TEST_F(CopyAlongChain, OkInTheRetryQuestionReadsTheSameSectorAgain) {
    Fat12Builder disk;
    auto file = disk.AddFile("MYFILE.EXT", Bytes(1500)).Clusters({40, 45, 41});
    auto& sim = Insert(disk);
    sim.SetPerSectorChannelOffered(false);
    m_user.m_onProgress.emplace_back("0..3 @1 /1", [&sim] { sim.SetRawVolumeOpens(false); });
    m_user.m_onBox.emplace_back(3, [&sim] { sim.SetRawVolumeOpens(true); });
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_user.AnswerBox(kFailed, IDOK, AfxGetAppName(), MB_OK);
        m_user.AnswerBox(kRetry, IDOK, "Error recovering file !!",
                         MB_OKCANCEL | MB_ICONEXCLAMATION);
    }
    ExpectRecovered();

    EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 3));
    const std::vector<std::string> steps(m_user.m_events.begin() + 4, m_user.m_events.begin() + 10);
    EXPECT_EQ(steps, (std::vector<std::string>{"0..3 @1 /1", BoxEvent(kFailed), BoxEvent(kRetry),
                                               BoxEvent(kFailed), BoxEvent(kRetry), "0..3 @2 /1"}));
}

TEST_F(CopyAlongChain, CancelInTheRetryQuestionKeepsWhatWasWritten) {
    Fat12Builder disk;
    auto file = disk.AddFile("MYFILE.EXT", Bytes(1500));
    auto& sim = Insert(disk);
    sim.SetPerSectorChannelOffered(false);
    m_user.m_onProgress.emplace_back("0..3 @1 /1", [&sim] { sim.SetRawVolumeOpens(false); });
    m_user.AnswerBox(kFailed, IDOK, AfxGetAppName(), MB_OK);
    m_user.AnswerBox(kRetry, IDCANCEL, "Error recovering file !!",
                     MB_OKCANCEL | MB_ICONEXCLAMATION);

    EXPECT_EQ(Recover("MYFILE.EXT"), Outcome::Cancelled);

    EXPECT_EQ(m_dir.Read("MYFILE.EXT"), FileSectors(file, 1));
    int lower = -1;
    int upper = -1;
    m_progress.GetRange(lower, upper);
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(m_progress.GetPos(), 1);
}

}  // namespace
