// Which clusters a deleted file is gathered from, and what the gathering says about them.

#include <gtest/gtest.h>

#include "floppy/FatTable.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"
#include "tests/support/DiskInDrive.h"
#include "tools/Fat12Builder.h"
#include "undelete/Gathering.h"

namespace {

using undelete::GatherState;

// DiskInDriveA supplies the drive and Insert. The class has the same name as the result type and a
// method named as the function under test, so both are written with undelete:: inside it.
class Gathering : public testing::Test, protected DiskInDriveA {
protected:
    // Reads the FAT anew from the disk now in the drive, so Insert has to come first. A FAT that
    // cannot be read fails the test and gives an empty result, since the optional must not be
    // dereferenced then.
    undelete::Gathering Gather(int first, std::uint32_t size) {
        CSectorAccess access(DriveA(), AfxUnownedBoxes());
        const auto fat = fat12::FatTable::Read(access, fat12::FatTable::SectorFallback::No);
        EXPECT_TRUE(fat.has_value());
        return fat ? undelete::Gather(*fat, first, size) : undelete::Gathering{};
    }
};

// Sizes are rounded up to clusters of 512 bytes: 1500 asks for three, 1536 bytes. Clusters in use
// are passed over, so with 41 used the file is gathered from 40, 42 and 43.
TEST_F(Gathering, EachStateFromTheClustersNowInUse) {
    const struct {
        const char* what;
        std::vector<int> used;
        int first;
        std::uint32_t size;
        std::vector<int> clusters;
        GatherState state;
        // Bytes in the unbroken run that begins at the first cluster: 512 for 40, 42, 43, and 0
        // when the first cluster itself is used.
        std::uint32_t following;
    } cases[] = {
        {"nothing in the way", {}, 40, 1500, {40, 41, 42}, GatherState::Contiguous, 1536},
        {"used after the file", {43}, 40, 1536, {40, 41, 42}, GatherState::Contiguous, 1536},
        {"size 0", {40}, 40, 0, {}, GatherState::Contiguous, 0},
        {"one used inside", {41}, 40, 1500, {40, 42, 43}, GatherState::AroundUsed, 512},
        {"the first used", {40}, 40, 1000, {41, 42}, GatherState::StartUsed, 0},
        {"the first two used", {40, 41}, 40, 1000, {42, 43}, GatherState::StartUsed, 0},
        {"the end of the disk", {}, 2847, 1536, {2847, 2848}, GatherState::Short, 1024},
        {"used up to the end", {2847, 2848}, 2846, 1024, {2846}, GatherState::Short, 512},
        {"first cluster 0", {}, 0, 512, {}, GatherState::Short, 0},
        {"first cluster 1", {}, 1, 512, {}, GatherState::Short, 0},
        {"first cluster beyond the disk", {}, 2849, 512, {}, GatherState::Short, 0},
        {"first cluster beyond the FAT", {}, 4095, 512, {}, GatherState::Short, 0},
    };
    for (const auto& c : cases) {
        Fat12Builder disk;
        for (int cluster : c.used) {
            // 0xFFF marks the end of a chain in FAT12, so the cluster counts as in use.
            disk.SetFatEntry(cluster, 0xFFF);
        }
        Insert(disk);

        const undelete::Gathering g = Gather(c.first, c.size);

        EXPECT_EQ(g.clusters, c.clusters) << c.what;
        EXPECT_EQ(g.state, c.state) << c.what;
        EXPECT_EQ(g.FollowingBytes(), c.following) << c.what;
    }
}

// A size beyond the disk (a damaged entry, or a negative one) asks for no more sectors than
// the data area holds, and the gathering stops at its end.
TEST_F(Gathering, ASizeBeyondTheDiskIsBoundedByTheDataArea) {
    Insert(Fat12Builder());
    // The last size is 5760 sectors, twice the whole disk; the first would overflow 32 bits if it
    // were rounded up by adding 511.
    for (std::uint32_t size : {0xFFFFFFFFu, 0x80000000u, 1474560u * 2}) {
        const undelete::Gathering g = Gather(2, size);
        // Clusters 2 to 2848 make 2847.
        EXPECT_EQ(g.wanted, 2847u) << size;
        EXPECT_EQ(g.clusters.size(), 2847u) << size;
        EXPECT_EQ(g.clusters.back(), 2848) << size;
        EXPECT_EQ(g.state, GatherState::Contiguous) << size;
    }
    // From cluster 3 only 2846 are left of the 2847 wanted, so the same size now falls short.
    EXPECT_EQ(Gather(3, 0xFFFFFFFFu).state, GatherState::Short);
}

TEST_F(Gathering, TheStatesHaveStableWords) {
    EXPECT_STREQ(undelete::StateWord(GatherState::Contiguous), "contiguous");
    EXPECT_STREQ(undelete::StateWord(GatherState::AroundUsed), "around-used");
    EXPECT_STREQ(undelete::StateWord(GatherState::StartUsed), "start-used");
    EXPECT_STREQ(undelete::StateWord(GatherState::Short), "short");
}

}  // namespace
