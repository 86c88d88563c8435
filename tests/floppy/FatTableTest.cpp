#include "floppy/FatTable.h"

#include <gtest/gtest.h>

#include <set>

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

// A run transferred as one fails whole: the second copy is then read, and only what neither
// copy gives stays unread. The per-sector path has tried the second copy already and reads
// nothing more.
TEST(FatTable, WithTheFallbackAFailedWholeRunIsMendedFromTheSecondCopy) {
    const struct {
        const char* what;
        bool perSector;
        std::vector<std::uint32_t> bad;
        bool unread;              // the entries of the first FAT sector
        unsigned inSecondSector;  // the entry of a cluster in the second FAT sector
        bool secondCopyUsed;
        std::size_t fatReads;  // per-sector: distinct requests; whole-run: transfers
    } cases[] = {
        // The whole run failed: all of it comes from the second copy, or stays unread.
        {"whole run, the first copy", false, {1}, false, 0x987, true, 2},
        {"whole run, both copies", false, {1, 10}, true, kInSecondSector + 1, false, 2},
        // Only the failed sector.
        {"per sector, the first copy", true, {1}, false, 0x789, true, 10},
        {"per sector, both copies", true, {1, 10}, true, 0x789, false, 10},
    };
    for (const auto& c : cases) {
        Fat12Builder disk = DiskWithEntries();
        disk.SetFatEntry(kInSecondSector, 0x987, Copy::Second);
        drive::SimulatedDrive drive(disk.Image());
        drive.SetPerSectorChannelOffered(c.perSector);
        for (std::uint32_t s : c.bad) {
            drive.FailSector(s);
        }
        CSectorAccess access(drive, AfxUnownedBoxes());
        const auto fat = FatTable::Read(access, FatTable::SectorFallback::Yes);
        ASSERT_TRUE(fat) << c.what;

        EXPECT_EQ(fat->IsUnread(kLastInFirstSector), c.unread) << c.what;
        if (!c.unread) {
            EXPECT_EQ(fat->NextInChain(kLastInFirstSector), 0x123u) << c.what;
        }
        EXPECT_EQ(fat->NextInChain(kInSecondSector), c.inSecondSector) << c.what;
        EXPECT_EQ(fat->SecondCopyUsed(), c.secondCopyUsed) << c.what;
        std::set<std::uint32_t> distinct;
        std::size_t runs = 0;
        for (const auto& e : drive.Log()) {
            if (e.event == drive::SimulatedDrive::Event::Request) {
                distinct.insert(e.sector);
            } else if (e.event == drive::SimulatedDrive::Event::RawRead) {
                ++runs;
            }
        }
        EXPECT_EQ(c.perSector ? distinct.size() : runs, c.fatReads) << c.what;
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
