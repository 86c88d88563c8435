/*
 * Checks the arithmetic of a 1.44 MB FAT12 disk: sector addresses, cluster positions, 12-bit FAT
 * entries and the fields of a directory entry. The address tests convert in both directions, so an
 * error in one conversion shows against the other or against a fixed number. The FAT tests work on
 * buffers in memory, packed by hand or by FatWith, and read them through NextCluster. No drive is
 * involved.
 */
#include "floppy/Fat12.h"

#include "floppy/Layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fat12::Chs;

// The layout these cases were worked out for.
constexpr const fat12::Layout& kL = fat12::kLayout1440;

// With 18 sectors per track and 2 heads the number is cylinder * 36 + head * 18 + sector - 1, so
// {1, 18, 79} gives 2844 + 18 + 17 = 2879, the last sector.
TEST(Fat12, LinearSectorOfAnAddress) {
    struct Case {
        Chs address;
        int linear;
    } cases[] =
        {
            {{0, 1, 0}, 0},   {{0, 2, 0}, 1},   {{0, 11, 0}, 10}, {{1, 1, 0}, 18},
            {{1, 2, 0}, 19},  {{1, 16, 0}, 33}, {{0, 1, 1}, 36},  {{1, 18, 79}, 2879},
            {{0, 19, 0}, 18},  // past the end of a track: the next head's first sector
        };
    for (const Case& c : cases) {
        EXPECT_EQ(kL.Linear(c.address), c.linear)
            << c.address.head << "/" << c.address.sector << "/" << c.address.cylinder;
        EXPECT_EQ(kL.Linear(Chs{c.address.head, c.address.sector, c.address.cylinder}), c.linear);
    }
}

// The boot sector is followed by two FAT copies of 9 sectors each, at 1 and 10, and so by the root
// directory at 19. Data starts where the root directory ends.
TEST(Fat12, TheFixedRuns) {
    EXPECT_EQ(kL.FirstFatSector(), 1);
    EXPECT_EQ(kL.SecondFatSector(), 10);
    EXPECT_EQ(kL.RootDirSector(), 19);
    EXPECT_EQ(fat12::RootDirectory(kL), (Chs{1, 2, 0}));
    EXPECT_EQ(kL.Linear(kL.ClusterToChs(fat12::kFirstDataCluster)), 19 + kL.RootDirSectors());
}

// Cluster 2 is the first in the data area, at linear sector 33, so cluster n lies at n + 31.
// Cluster 5 gives 36, which starts cylinder 1.
TEST(Fat12, ClusterToAddress) {
    struct Case {
        int cluster;
        Chs address;
    } cases[] = {
        {2, {1, 16, 0}},     {3, {1, 17, 0}}, {4, {1, 18, 0}}, {5, {0, 1, 1}},
        {2848, {1, 18, 79}}, {0, {1, 14, 0}}, {1, {1, 15, 0}},  // 0 and 1 fall in the root
        {2849, {0, 1, 80}},                                     // the first cluster beyond the disk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kL.ClusterToChs(c.cluster), c.address) << c.cluster;
    }
}

TEST(Fat12, TheSuccessorOfAClusterIsTheNextCluster) {
    // The range runs far beyond the disk's last cluster, since the conversion is plain arithmetic
    // and does not clamp.
    for (int n = 0; n <= 0xFFFF; ++n) {
        const Chs a = kL.ClusterToChs(n);
        ASSERT_EQ(kL.Linear(a), n + 31) << n;
        ASSERT_EQ(kL.ToChs(kL.Linear(a) + 1), kL.ClusterToChs(n + 1)) << n;
    }
    // After the last sector of head 0 comes head 1 of the same cylinder; only after head 1 does
    // the cylinder advance.
    EXPECT_EQ(kL.ToChs(kL.Linear({0, 18, 3}) + 1), (Chs{1, 1, 3}));
    EXPECT_EQ(kL.ToChs(kL.Linear({1, 18, 3}) + 1), (Chs{0, 1, 4}));
}

// A FAT copy with the given 12-bit entries written in, the rest zero.
std::vector<BYTE> FatWith(const std::vector<unsigned>& entries) {
    std::vector<BYTE> fat(static_cast<std::size_t>(kL.FatBytes()), 0);
    for (std::size_t c = 0; c < entries.size(); ++c) {
        // Two entries share three bytes, so entry c starts at byte 3c/2, rounded down. Values must
        // fit in 12 bits, as the upper part is not masked.
        const std::size_t i = 3 * c / 2;
        if (c % 2 == 0) {
            fat[i] = static_cast<BYTE>(entries[c] & 0xFF);
            fat[i + 1] = static_cast<BYTE>((fat[i + 1] & 0xF0) | (entries[c] >> 8));
        } else {
            // An odd entry shares its first byte with the even entry before it, whose top four
            // bits sit in the low half and must be kept.
            fat[i] = static_cast<BYTE>((fat[i] & 0x0F) | ((entries[c] & 0x0F) << 4));
            fat[i + 1] = static_cast<BYTE>(entries[c] >> 4);
        }
    }
    return fat;
}

TEST(Fat12, EvenClustersTakeTheLowBitsAndOddOnesTheHigh) {
    std::vector<BYTE> fat(static_cast<std::size_t>(kL.FatBytes()), 0);
    const BYTE start[] = {0xF0, 0xFF, 0xFF, 0x03, 0x40, 0x00};
    std::copy(std::begin(start), std::end(start), fat.begin());
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 2), 0x003u);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 3), 0x004u);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 0), 0xFF0u);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 1), 0xFFFu);

    // Bytes AB CD EF hold entries 4 and 5: the low 12 bits of 0xCDAB are 0xDAB, and 0xEFCD shifted
    // right by 4 is 0xEFC.
    fat[6] = 0xAB;
    fat[7] = 0xCD;
    fat[8] = 0xEF;
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 4), 0xDABu);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 5), 0xEFCu);
}

TEST(Fat12, EveryEntryOfTheFatReadsBack) {
    std::vector<unsigned> entries(kL.LastClusterInFat() + 1);
    for (std::size_t c = 0; c < entries.size(); ++c) {
        // Takes bits 20 to 31 of the product, which gives scattered but repeatable values, the
        // same for a 32-bit or 64-bit size_t.
        entries[c] = static_cast<unsigned>((c * 2654435761u) >> 20) & 0xFFF;
    }
    // The bad-cluster mark and the lowest end-of-chain mark must come back as stored, not merged
    // into one value.
    entries[100] = 0xFF7;
    entries[101] = 0xFF8;
    const std::vector<BYTE> fat = FatWith(entries);
    for (int c = 0; c <= kL.LastClusterInFat(); ++c) {
        ASSERT_EQ(fat12::NextCluster(kL, fat.data(), c), entries[c]) << c;
    }
}

// 9 sectors hold 4608 bytes, or 3072 entries. Entry 3071 starts at byte 4606 and is odd, so 0xAB30
// gives 0xAB3. Outside the FAT the answer is 0xFFF, which ends a chain.
TEST(Fat12, TheLastEntryInTheFatEndsAtItsLastByte) {
    EXPECT_EQ(kL.LastClusterInFat(), 3071);
    struct Case {
        int cluster;
        bool inFat;
    } cases[] = {{-1, false},   {0, true},     {2848, true},  {3071, true},
                 {3072, false}, {4095, false}, {65535, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(fat12::EntryInFat(kL, c.cluster), c.inFat) << c.cluster;
    }
    // The buffer is exactly one FAT copy, so a read past it would be caught.
    std::vector<BYTE> fat(static_cast<std::size_t>(kL.FatBytes()), 0);
    fat[4606] = 0x30;
    fat[4607] = 0xAB;
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 3071), 0xAB3u);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 3072), 0xFFFu);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), 65535), 0xFFFu);
    EXPECT_EQ(fat12::NextCluster(kL, fat.data(), -1), 0xFFFu);
}

TEST(Fat12, DirectoryEntryFields) {
    BYTE raw[32];
    for (int i = 0; i < 32; ++i) {
        // A different value in each byte makes a field read from the wrong offset show up.
        raw[i] = static_cast<BYTE>(0xA0 + i);
    }
    const char name[] = "\xE5YFILE  TX ";
    std::copy(name, name + 11, raw);
    raw[11] = 0x30;
    raw[26] = 0x34;
    raw[27] = 0x12;
    raw[28] = 0x78;
    raw[29] = 0x56;
    raw[30] = 0x34;
    // The top bit of the size is set, so reading it as a signed number would fail the comparison.
    raw[31] = 0xF2;
    const fat12::DirEntry entry = fat12::DirEntry::Read(raw);
    EXPECT_EQ(entry.Name(), CString("\xE5YFILE  "));
    EXPECT_EQ(entry.Extension(), CString("TX "));
    EXPECT_EQ(entry.First(), fat12::DirEntry::kDeleted);
    EXPECT_EQ(entry.attribute, 0x30);
    EXPECT_TRUE(entry.IsDirectory());
    EXPECT_EQ(entry.firstCluster, 0x1234);
    EXPECT_EQ(entry.size, 0xF2345678u);

    // 0x0F, the mark of a long-name entry, lacks the directory bit 0x10.
    raw[11] = 0x0F;
    raw[0] = 0x00;
    const fat12::DirEntry other = fat12::DirEntry::Read(raw);
    EXPECT_FALSE(other.IsDirectory());
    EXPECT_EQ(other.First(), fat12::DirEntry::kNeverUsed);
    // The name keeps its 8 characters although the first is NUL, so it must be built with a length
    // and not as a C string.
    EXPECT_EQ(other.Name().size(), 8u);
    EXPECT_EQ(other.Name()[0], '\0');
}

}  // namespace
