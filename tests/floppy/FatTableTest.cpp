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
