/*
 * Runs the directory walk and the volume-label lookup over floppy images built in memory and
 * served by a simulated drive. For the walk, a recording visitor decides which directories to
 * enter and keeps, in order, the entries met, the directories that could not be read and the gaps
 * told. The order of setup matters: the disk is filled and damaged first, the drive is made from
 * its image, and the drive's faults are set before the walk or lookup starts.
 */
#include "floppy/DirectoryWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tools/Fat12Builder.h"

namespace {

using fat12::DirEntry;
using fat12::WalkStep;

// Records every entry in use as prefix + 11 name bytes, enters every directory but ".", ".."
// and one named SKIP.
class Recorder : public fat12::DirectoryVisitor {
public:
    WalkStep Visit(const CString& prefix, const DirEntry& entry) override {
        // A never-used slot is left out of the record, but the walk is told to go on. A deleted
        // entry would be recorded, since this one mark is all that is tested.
        if (entry.First() == DirEntry::kNeverUsed) {
            return WalkStep::Next;
        }
        const CString name = entry.Name() + entry.Extension();
        visited.push_back(prefix + name);
        // Name and extension keep their padding, so SKIP is compared at its full 11 characters.
        // The dot entries are recorded but not entered, as they lead back to the directory itself
        // and to its parent.
        return entry.IsDirectory() && entry.First() != DirEntry::kDot && name != "SKIP       "
                   ? WalkStep::Enter
                   : WalkStep::Next;
    }
    void Unreadable(const CString& prefix, bool) override { unreadable.push_back(prefix); }
    void LeftOut(const CString& directory, fat12::Gap::Kind kind) override {
        gaps.push_back({kind, directory});
    }

    // How many visited entries lie in the directory at prefix and end in ext.
    int CountIn(const CString& prefix, const CString& ext) const {
        return static_cast<int>(
            std::count_if(visited.begin(), visited.end(), [&](const CString& v) {
                // The length test keeps out entries of directories further down, whose strings
                // start with the same prefix but are longer.
                return v.size() == prefix.size() + 11 && v.starts_with(prefix) && v.ends_with(ext);
            }));
    }

    std::vector<CString> visited;
    std::vector<CString> unreadable;
    std::vector<fat12::Gap> gaps;
};

struct Walked {
    bool rootRead;
    Recorder recorder;
};

Walked WalkRoot(drive::SimulatedDrive& drive) {
    Walked walked{false, {}};
    CSectorAccess access(drive, AfxUnownedBoxes());
    walked.rootRead = fat12::WalkFromRoot(access, walked.recorder);
    return walked;
}

TEST(DirectoryWalk, EntersWhatTheVisitorEntersWhenItsEntryIsMet) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(1));
    auto dir = disk.AddDirectory("DIR1");
    disk.AddFile(dir, "B.TXT", Bytes(1));
    auto skip = disk.AddDirectory(dir, "SKIP");
    disk.AddFile(skip, "INSIDE.TXT", Bytes(1));
    disk.AddFile(dir, "C.TXT", Bytes(1));
    disk.AddFile("D.TXT", Bytes(1));
    drive::SimulatedDrive drive(disk.Image());

    const Walked walked = WalkRoot(drive);

    EXPECT_TRUE(walked.rootRead);
    // DIR1's contents stand between DIR1 and D.TXT, so a directory is walked at once and not after
    // the rest of its parent. INSIDE.TXT is missing because the visitor declined SKIP.
    EXPECT_EQ(
        walked.recorder.visited,
        (std::vector<CString>{"A       TXT", "DIR1       ", "DIR1    \\.          ",
                              "DIR1    \\..         ", "DIR1    \\B       TXT",
                              "DIR1    \\SKIP       ", "DIR1    \\C       TXT", "D       TXT"}));
    EXPECT_TRUE(walked.recorder.unreadable.empty());
}

TEST(DirectoryWalk, ADirectoryAlreadyListedIsNotEnteredAgain) {
    Fat12Builder disk;
    // Cluster 0 maps into the root directory, which the walk started from.
    disk.AddDirectory("LOOP").FirstCluster(0);
    auto dir = disk.AddDirectory("DIR");
    // Back into DIR itself.
    disk.AddDirectory(dir, "SELF").FirstCluster(static_cast<std::uint16_t>(dir.ClusterList()[0]));
    drive::SimulatedDrive drive(disk.Image());

    const Walked walked = WalkRoot(drive);

    // The visitor answers Enter for LOOP and SELF too, so it is the walk itself that has to refuse
    // them; their entries are still visited.
    EXPECT_EQ(walked.recorder.visited,
              (std::vector<CString>{"LOOP       ", "DIR        ", "DIR     \\.          ",
                                    "DIR     \\..         ", "DIR     \\SELF       "}));
}

TEST(DirectoryWalk, AnUnreadableDirectoryIsLeftOutAndTheWalkGoesOn) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("DIR");
    disk.AddFile(dir, "IN.TXT", Bytes(5));
    disk.AddFile("AFTER.TXT", Bytes(7));
    drive::SimulatedDrive drive(disk.Image());
    // The root's read opens the drive once; the read of DIR finds neither path.
    drive.FailOpens(1, 2);
    TestUser user;
    user.AnswerBox("Failed !");

    const Walked walked = WalkRoot(drive);

    EXPECT_TRUE(walked.rootRead);
    // DIR's own entry comes from the root and is recorded, while nothing from inside it appears,
    // not even its dot entries.
    EXPECT_EQ(walked.recorder.visited, (std::vector<CString>{"DIR        ", "AFTER   TXT"}));
    EXPECT_EQ(walked.recorder.unreadable, (std::vector<CString>{"DIR     \\"}));
}

TEST(DirectoryWalk, ARootThatGivesNoBufferIsReportedAndVisitsNothing) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(1));
    drive::SimulatedDrive drive(disk.Image());
    // With neither the channel nor the raw volume to be had, even the root cannot be read.
    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);
    TestUser user;
    user.AnswerBox("Failed !");

    const Walked walked = WalkRoot(drive);

    EXPECT_FALSE(walked.rootRead);
    EXPECT_TRUE(walked.recorder.visited.empty());
    EXPECT_EQ(walked.recorder.unreadable, (std::vector<CString>{""}));
}

// A subdirectory is read along its chain, however it lies; a chain that the FAT breaks is read
// up to the break and the break told, and one that the FAT cannot give is guessed and said so.
TEST(DirectoryWalk, ASubdirectoryIsReadAlongItsChainAndItsDamageIsTold) {
    using GapKind = fat12::Gap::Kind;
    struct Case {
        const char* what;
        int files;  // in BIG; each cluster holds 16 entries, the first two "." and ".."
        // In chain order; empty keeps the builder's own placement. The count has to fit the files:
        // 40 files and the two dot entries make 42 entries, which take three clusters, and 60
        // files take four.
        std::vector<int> clusters;
        // Damage done to the disk's FAT, or to its drive.
        std::function<void(Fat12Builder&, const Fat12Builder::Entry& big)> damage;
        std::function<void(drive::SimulatedDrive&)> faults;
        // Files of BIG that the walk must still meet. One cluster read gives 16 - 2 = 14, two give
        // 32 - 2 = 30.
        int seen;
        std::vector<GapKind> gaps;
    };
    const auto none = [](Fat12Builder&, const Fat12Builder::Entry&) {};
    const auto sound = [](drive::SimulatedDrive&) {};
    // The entries of clusters 300 to 320 lie in the first sector of each FAT copy.
    const auto noFatThere = [](drive::SimulatedDrive& drive) {
        // A FAT12 entry takes a byte and a half, so cluster 300 starts at byte 450 and cluster 320
        // at byte 480, both within the first 512.
        drive.FailSector(1);
        drive.FailSector(10);
    };
    // In the loop row the chain goes 300, 301 and back to 300, so two clusters are read and 30
    // files seen. The last two rows differ only in where BIG lies: a guess that the clusters
    // follow one another finds all 40 files in 300 to 302, but only the first 14 when the next
    // cluster is 310.
    const Case cases[] = {
        {"sixty files in four clusters", 60, {}, none, sound, 60, {}},
        {"a chain in pieces, backwards", 40, {310, 305, 300}, none, sound, 40, {}},
        {"a chain back into itself",
         60,
         {300, 301, 302, 303},
         [](Fat12Builder& disk, const Fat12Builder::Entry&) { disk.SetFatEntry(301, 300); },
         sound,
         30,
         {GapKind::ChainLoops}},
        {"a chain off the disk",
         40,
         {300, 301, 302},
         [](Fat12Builder& disk, const Fat12Builder::Entry&) { disk.SetFatEntry(300, 3000); },
         sound,
         14,
         {GapKind::ChainLeavesData}},
        {"a chain into a free cluster",
         40,
         {300, 301, 302},
         [](Fat12Builder& disk, const Fat12Builder::Entry&) { disk.SetFatEntry(301, 0); },
         sound,
         30,
         {GapKind::ChainLeavesData}},
        {"a chain into the directory listed before",
         40,
         {300, 301, 302},
         // SMALL's cluster.
         [](Fat12Builder& disk, const Fat12Builder::Entry&) { disk.SetFatEntry(300, 2); },
         sound,
         14,
         {GapKind::ChainCrosses}},
        {"no FAT under a chain that runs on",
         40,
         {300, 301, 302},
         none,
         noFatThere,
         40,
         {GapKind::ChainGuessed}},
        {"no FAT under a chain in pieces",
         40,
         {300, 310, 320},
         none,
         noFatThere,
         14,
         {GapKind::ChainGuessed}},
    };
    for (const Case& c : cases) {
        Fat12Builder disk;
        // SMALL takes cluster 2, before BIG in the root.
        disk.AddFile(disk.AddDirectory("SMALL"), "ONE.TXT", Bytes(1));
        auto big = disk.AddDirectory("BIG");
        for (int i = 0; i < c.files; ++i) {
            disk.AddFile(big, "F" + std::to_string(i) + ".TXT", Bytes(1));
        }
        if (!c.clusters.empty()) {
            big.Clusters(c.clusters);
        }
        // The damage overwrites links at clusters 300 and 301, which belong to BIG only once it
        // has been moved there.
        c.damage(disk, big);
        drive::SimulatedDrive drive(disk.Image());
        c.faults(drive);

        const Walked walked = WalkRoot(drive);

        EXPECT_EQ(walked.recorder.CountIn("BIG     \\", "TXT"), c.seen) << c.what;
        std::vector<fat12::Gap> gaps;
        for (const GapKind kind : c.gaps) {
            gaps.push_back({kind, "BIG     \\"});
        }
        EXPECT_EQ(walked.recorder.gaps, gaps) << c.what;
        // SMALL is listed before BIG and must come through whole whatever happens to BIG. Its file
        // counts once even where BIG's chain runs into its cluster.
        EXPECT_EQ(walked.recorder.CountIn("SMALL   \\", "TXT"), 1) << c.what;
    }
}

TEST(DirectoryWalk, RowsCarryThePathAsTheEnginesTakeItAndTheSizeAsASignedDecimal) {
    DirEntry entry{};
    entry.name = {'R', 'E', 'A', 'D', 'M', 'E', ' ', ' '};
    entry.ext = {' ', ' ', ' '};
    // As a signed 32-bit number this is 4294967295 - 4294967296 = -1.
    entry.size = 0xFFFFFFFFu;
    entry.firstCluster = 77;
    // The prefix goes in front as it stands, and the padding stays on both sides of the dot.
    EXPECT_EQ(fat12::RowOf("DIR1    \\", entry),
              (fat12::FileRow{"DIR1    \\README  .   ", "-1", 77}));
}

}  // namespace

// The root's label entry first (a deleted one and a long-name entry are no label), then the
// boot sector's field, where "NO NAME" and spaces are none; an unreadable boot sector gives none.
TEST(VolumeLabel, FromTheRootsEntryElseTheBootSector) {
    const auto labelled = [](const char* bootLabel) {
        Fat12Builder disk;
        disk.AddEntry(disk.Root(), "GONE       ", 0x08).Deleted();
        // 0x0F includes the label bit 0x08, so testing that bit alone would take this long-name
        // entry for the label.
        disk.AddEntry(disk.Root(), "LONG       ", 0x0F);
        disk.AddFile("A.TXT", Bytes(1));
        std::vector<std::uint8_t> image = disk.Image();
        // The boot sector's label field is 11 bytes at offset 43, padded with spaces and without a
        // terminator.
        std::copy_n(bootLabel, 11, image.begin() + 43);
        return image;
    };
    struct Case {
        std::vector<std::uint8_t> image;
        bool bootUnreadable;
        std::optional<CString> label;
    };
    std::vector<Case> cases = {
        {labelled("BOOT DISK  "), false, CString("BOOT DISK")},
        {labelled("NO NAME    "), false, std::nullopt},
        {labelled("           "), false, std::nullopt},
        {labelled("BOOT DISK  "), true, std::nullopt},
    };
    Fat12Builder withEntry;
    withEntry.AddFile("A.TXT", Bytes(1));
    // 0x28 is the label bit 0x08 with the archive bit 0x20, so the label must be found with
    // another attribute set.
    withEntry.AddEntry(withEntry.Root(), "MY DISK    ", 0x28);
    // The boot sector is made unreadable here to show that a label in the root does not depend on
    // it.
    cases.push_back({withEntry.Image(), true, CString("MY DISK")});
    for (const Case& c : cases) {
        drive::SimulatedDrive drive(c.image);
        if (c.bootUnreadable) {
            drive.FailSector(0);
        }
        CSectorAccess access(drive, AfxUnownedBoxes());
        EXPECT_EQ(fat12::VolumeLabel(access), c.label);
    }
}
