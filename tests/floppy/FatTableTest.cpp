#include "floppy/FatTable.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tools/Fat12Builder.h"

namespace {

using fat12::FatTable;
using Copy = Fat12Builder::Copy;

// The FAT's first sector holds the entries of clusters 0 to 340; that of cluster 341 has its
// first byte there and its second in the next sector.
constexpr int kLastInFirstSector = 340;
constexpr int kStraddling = 341;
constexpr int kInSecondSector = 400;

Fat12Builder DiskWithEntries() {
    Fat12Builder disk;
    disk.SetFatEntry(kLastInFirstSector, 0x123);
    disk.SetFatEntry(kStraddling, 0x456);
    disk.SetFatEntry(kInSecondSector, 0x789);
    return disk;
}

TEST(FatTable, FollowsTheEntriesAndEndsOutsideTheFat) {
    drive::SimulatedDrive drive(DiskWithEntries().Image());
    CSectorAccess access(drive, AfxUnownedBoxes());
    const auto fat = FatTable::Read(access, FatTable::SectorFallback::No);
    ASSERT_TRUE(fat);

    EXPECT_EQ(fat->NextInChain(kLastInFirstSector), 0x123u);
    EXPECT_EQ(fat->NextInChain(kStraddling), 0x456u);
    EXPECT_EQ(fat->NextInChain(kInSecondSector), 0x789u);
    EXPECT_EQ(fat->NextInChain(fat12::kLayout1440.LastClusterInFat() + 1), fat12::kEndOfChain);
    EXPECT_EQ(fat->NextInChain(-1), fat12::kEndOfChain);
}

TEST(FatTable, AnEntryWithAByteInAnUnreadSectorMeansTheNextClusterAndIsNotFree) {
    drive::SimulatedDrive drive(DiskWithEntries().Image());
    // Zeros that the failed transfer left would read as a free entry.
    drive.StoreGarbageAndFail(1, 0x00);
    CSectorAccess access(drive, AfxUnownedBoxes());
    const auto fat = FatTable::Read(access, FatTable::SectorFallback::No);
    ASSERT_TRUE(fat);

    EXPECT_TRUE(fat->IsUnread(kLastInFirstSector));
    EXPECT_TRUE(fat->IsUnread(kStraddling));
    EXPECT_FALSE(fat->IsUnread(kInSecondSector));
    EXPECT_EQ(fat->NextInChain(kLastInFirstSector), unsigned{kLastInFirstSector + 1});
    EXPECT_EQ(fat->NextInChain(kStraddling), unsigned{kStraddling + 1});
    EXPECT_EQ(fat->NextInChain(kInSecondSector), 0x789u);
    EXPECT_FALSE(fat->IsFree(100));
}

TEST(FatTable, WithTheSectorFallbackAFailedSectorComesFromTheSecondCopy) {
    Fat12Builder disk = DiskWithEntries();
    disk.SetFatEntry(kStraddling, 0x654, Copy::Second);
    drive::SimulatedDrive drive(disk.Image());
    drive.FailSector(1);
    CSectorAccess access(drive, AfxUnownedBoxes());
    const auto fat = FatTable::Read(access, FatTable::SectorFallback::Yes);
    ASSERT_TRUE(fat);

    EXPECT_FALSE(fat->IsUnread(kStraddling));
    // The low byte from the second copy's first sector, the high one from the first copy.
    EXPECT_EQ(fat->NextInChain(kStraddling), 0x454u);
    EXPECT_EQ(fat->NextInChain(kLastInFirstSector), 0x123u);
}

// On either path a failed sector of the first copy comes from the second, and only what neither
// copy gives stays unread; the whole-run path reads the failed run again sector by sector, so it
// reads the same table as the per-sector path.
TEST(FatTable, WithTheFallbackAFailedSectorCostsOnlyWhatNeitherCopyGives) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> bad;
        bool unread;  // the entries of the first FAT sector
        bool secondCopyUsed;
    } cases[] = {
        {"the first copy", {1}, false, true},
        {"both copies", {1, 10}, true, false},
        {"a sector in each copy", {1, 11}, false, true},
    };
    for (const auto& c : cases) {
        for (bool perSector : {true, false}) {
            Fat12Builder disk = DiskWithEntries();
            disk.SetFatEntry(kInSecondSector, 0x987, Copy::Second);
            drive::SimulatedDrive drive(disk.Image());
            drive.SetPerSectorChannelOffered(perSector);
            for (std::uint32_t s : c.bad) {
                drive.FailSector(s);
            }
            CSectorAccess access(drive, AfxUnownedBoxes());
            const auto fat = FatTable::Read(access, FatTable::SectorFallback::Yes);
            ASSERT_TRUE(fat) << c.what;

            EXPECT_EQ(fat->IsUnread(kLastInFirstSector), c.unread) << c.what << perSector;
            if (!c.unread) {
                EXPECT_EQ(fat->NextInChain(kLastInFirstSector), 0x123u) << c.what << perSector;
            }
            EXPECT_EQ(fat->NextInChain(kInSecondSector), 0x789u) << c.what << perSector;
            EXPECT_EQ(fat->SecondCopyUsed(), c.secondCopyUsed) << c.what << perSector;
            // Only the first copy's run and the second copy's sector for its one failed sector.
            std::set<std::uint32_t> distinct;
            for (const auto& e : drive.Log()) {
                if (e.event == drive::SimulatedDrive::Event::Request ||
                    e.event == drive::SimulatedDrive::Event::RawRead) {
                    distinct.insert(e.sector);
                }
            }
            EXPECT_EQ(distinct, (std::set<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
                << c.what << perSector;
        }
    }
}

// A chain that the first copy breaks is followed in the second copy once that is read beside
// it, where the second gives it whole; a chain both break, or neither, stays in the first.
TEST(FatTable, ABrokenChainIsFollowedInTheSecondCopyWhereThatGivesItWhole) {
    using FirstCopy = std::vector<std::pair<int, unsigned>>;  // entries set in the first alone
    const struct {
        const char* what;
        FirstCopy first;
        bool bothBreak;
        bool fromSecond;
    } cases[] = {
        {"sound", {}, false, false},
        {"a free link", {{51, 0x000}}, false, true},
        {"a reserved link", {{50, 0x001}}, false, true},
        {"a bad cluster", {{50, 0xFF7}}, false, true},
        {"beyond the disk", {{51, 0xC00}}, false, true},
        {"a loop", {{51, 50}}, false, true},
        {"an early end", {{50, 0xFFF}}, false, true},
        {"broken in both", {{51, 0x000}}, true, false},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        disk.AddFile("FILE.BIN", Bytes(1536, 1)).Clusters({50, 51, 52});
        for (const auto& [cluster, value] : c.first) {
            disk.SetFatEntry(cluster, value, Copy::First);
        }
        if (c.bothBreak) {
            disk.SetFatEntry(51, 0x000, Copy::Second);
        }
        disk.SetFatEntry(300, 0x123, Copy::Second);
        drive::SimulatedDrive drive(disk.Image());
        CSectorAccess access(drive, AfxUnownedBoxes());
        auto fat = FatTable::Read(access, FatTable::SectorFallback::Yes, fat12::FatCopies::Both);
        ASSERT_TRUE(fat) << c.what;
        EXPECT_EQ(fat->GivesWhole(50, 1536), c.first.empty()) << c.what;
        EXPECT_EQ(&fat->ForChain(50, 1536), &*fat) << c.what;
        EXPECT_TRUE(fat->DifferingClusters().empty()) << c.what;

        fat->ReadSecondBeside(access);
        const FatTable& followed = fat->ForChain(50, 1536);
        EXPECT_EQ(&followed != &*fat, c.fromSecond) << c.what;
        if (c.fromSecond) {
            EXPECT_EQ(followed.NextInChain(50), 51u) << c.what;
            EXPECT_EQ(followed.NextInChain(51), 52u) << c.what;
        }
        std::vector<int> differing;
        for (const auto& [cluster, value] : c.first) {
            differing.push_back(cluster);
        }
        if (c.bothBreak) {
            differing.clear();
        }
        differing.push_back(300);
        EXPECT_EQ(fat->DifferingClusters(), differing) << c.what;
        // An empty file needs no chain; a chain one cluster long needs no link.
        EXPECT_TRUE(fat->GivesWhole(0, 0)) << c.what;
        EXPECT_TRUE(fat->GivesWhole(52, 512)) << c.what;
    }
}

// One copy alone: nothing of the other is read, whatever fails.
TEST(FatTable, OneCopyAloneReadsNothingOfTheOther) {
    Fat12Builder disk = DiskWithEntries();
    disk.SetFatEntry(kInSecondSector, 0x987, Copy::Second);
    for (const bool perSector : {true, false}) {
        for (const fat12::FatCopies copies :
             {fat12::FatCopies::OnlyFirst, fat12::FatCopies::OnlySecond}) {
            const bool second = copies == fat12::FatCopies::OnlySecond;
            drive::SimulatedDrive drive(disk.Image());
            drive.SetPerSectorChannelOffered(perSector);
            drive.FailSector(second ? 10 : 1);
            CSectorAccess access(drive, AfxUnownedBoxes());
            auto fat = FatTable::Read(access, FatTable::SectorFallback::Yes, copies);
            ASSERT_TRUE(fat);
            EXPECT_EQ(fat->NextInChain(kInSecondSector), second ? 0x987u : 0x789u);
            EXPECT_TRUE(fat->IsUnread(kLastInFirstSector));
            EXPECT_FALSE(fat->SecondCopyUsed());
            std::set<std::uint32_t> sectors;
            for (const auto& e : drive.Log()) {
                if (e.event == drive::SimulatedDrive::Event::Request ||
                    e.event == drive::SimulatedDrive::Event::RawRead) {
                    sectors.insert(e.sector);
                }
            }
            std::set<std::uint32_t> copy;
            for (std::uint32_t s = 0; s < 9; ++s) {
                copy.insert((second ? 10 : 1) + s);
            }
            EXPECT_EQ(sectors, copy) << perSector << second;
        }
    }
}

TEST(FatTable, WhenTheFirstCopyGivesNoBufferTheSecondIsReadWhole) {
    Fat12Builder disk = DiskWithEntries();
    disk.SetFatEntry(kInSecondSector, 0x987, Copy::Second);
    drive::SimulatedDrive drive(disk.Image());
    // The first copy's read finds neither path.
    drive.FailOpens(0, 2);
    TestUser user;
    user.AnswerBox("Failed !");
    CSectorAccess access(drive, AfxUnownedBoxes());
    const auto fat = FatTable::Read(access, FatTable::SectorFallback::Yes);
    ASSERT_TRUE(fat);

    EXPECT_EQ(fat->NextInChain(kInSecondSector), 0x987u);
    EXPECT_TRUE(fat->SecondCopyUsed());
}

TEST(FatTable, NeitherCopyGivesABuffer) {
    drive::SimulatedDrive drive(DiskWithEntries().Image());
    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);
    TestUser user;
    user.AnswerBox("Failed !").AnswerBox("Failed !");
    CSectorAccess access(drive, AfxUnownedBoxes());
    EXPECT_FALSE(FatTable::Read(access, FatTable::SectorFallback::Yes));
}

TEST(FatTable, OnlyAReadEntryOfZeroIsFree) {
    Fat12Builder disk;
    disk.AddFile("USED.TXT", Bytes(1024)).Clusters({2, 3});
    disk.SetFatEntry(5, 0xFF7);
    drive::SimulatedDrive drive(disk.Image());
    CSectorAccess access(drive, AfxUnownedBoxes());
    const auto fat = FatTable::Read(access, FatTable::SectorFallback::No);
    ASSERT_TRUE(fat);

    EXPECT_FALSE(fat->IsFree(2));
    EXPECT_FALSE(fat->IsFree(3));
    EXPECT_TRUE(fat->IsFree(4));
    EXPECT_FALSE(fat->IsFree(5));
    EXPECT_TRUE(fat->IsFree(fat12::kLayout1440.LastClusterInFat()));
    EXPECT_FALSE(fat->IsFree(fat12::kLayout1440.LastClusterInFat() + 1));
}

}  // namespace
