/*
 * Checks the floppy images that Fat12Builder makes, first byte by byte against the FAT12 layout
 * and then through mtools and fsck.fat. Each test describes a disk with calls to the builder,
 * takes the finished image and looks at fixed offsets in it. The helpers decode little-endian
 * words and packed 12-bit FAT entries on their own, so that an error in the builder is not
 * repeated in the check. The offsets rest on one geometry: FAT copies at sectors 1 and 10, the
 * root directory at 19 and cluster 2 at 33.
 */
#include "tools/Fat12Builder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/recover/Tools.h"
#include "tests/support/TempDir.h"

namespace {

// Low byte first: the bytes 0x00 0x02 give 0x200, which is 512. The caller keeps at + 1 inside the
// image.
unsigned Get16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8;
}

// Two entries share three bytes, so an entry starts at byte 3 * cluster / 2 of its copy. Cluster 2
// starts at byte 3 and takes the low 12 bits of the word there; cluster 3 starts at byte 4 and
// takes the high 12 bits. copySector is the first sector of the copy, 1 or 10.
unsigned FatEntry(const std::vector<std::uint8_t>& disk, int copySector, int cluster) {
    const std::size_t i = copySector * 512 + 3 * cluster / 2;
    const unsigned v = Get16(disk, i);
    return cluster % 2 != 0 ? v >> 4 : v & 0xFFF;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(Fat12Builder, BlankDiskHasTheParametersOfA144MbFloppy) {
    const std::vector<std::uint8_t> disk = Fat12Builder().Image();
    ASSERT_EQ(disk.size(), 1474560u);
    EXPECT_EQ(Get16(disk, 11), 512u);  // bytes per sector
    EXPECT_EQ(disk[13], 1);            // sectors per cluster
    EXPECT_EQ(Get16(disk, 14), 1u);    // reserved sectors
    EXPECT_EQ(disk[16], 2);            // FAT copies
    EXPECT_EQ(Get16(disk, 17), 224u);  // root entries
    EXPECT_EQ(Get16(disk, 19), 2880u);
    EXPECT_EQ(disk[21], 0xF0);
    EXPECT_EQ(Get16(disk, 22), 9u);
    EXPECT_EQ(Get16(disk, 24), 18u);
    EXPECT_EQ(Get16(disk, 26), 2u);
    EXPECT_EQ(disk[510], 0x55);
    EXPECT_EQ(disk[511], 0xAA);
    // One reserved sector puts the first copy at sector 1, and its 9 sectors put the second at 10.
    // The bytes F0 FF FF are the reserved entries 0 and 1; the zero after them begins the entry of
    // cluster 2, which is free.
    for (int copy : {1, 10}) {
        EXPECT_EQ(disk[copy * 512], 0xF0);
        EXPECT_EQ(disk[copy * 512 + 1], 0xFF);
        EXPECT_EQ(disk[copy * 512 + 2], 0xFF);
        EXPECT_EQ(disk[copy * 512 + 3], 0x00);
    }
}

// The tools of the platform read what the builder writes as the files it was told about.
TEST(Fat12Builder, MakesDisksThatMtoolsAndFsckRead) {
    if (!HaveTools("mdir mtype fsck.fat")) {
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    }
    TempDir dir;
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    auto dir2 = disk.AddDirectory(dir1, "DIR2");
    disk.AddFile(dir2, "DEEP.TXT", TextBytes("three levels down\n"));
    disk.AddFile(dir1, "MYFILE.EXT", Bytes(1000));
    // 1500 bytes fill three clusters, and these are out of order, so a reader gets the right bytes
    // only by following the FAT.
    disk.AddFile("FRAG.TXT", Bytes(1500, 3)).Clusters({40, 45, 41});
    disk.AddFile("EMPTY", {});
    auto many = disk.AddDirectory("MANY");
    // With the two dot entries there are 22 entries of 32 bytes, 704 bytes, while a cluster holds
    // 16 entries. F19.TXT, read back below, therefore lies in the second cluster.
    for (int i = 0; i < 20; ++i) {  // more than one cluster of entries
        disk.AddFile(many, "F" + std::to_string(i) + ".TXT", Bytes(10 + i, i));
    }
    disk.AddFile("GONE.TXT", Bytes(700)).Deleted();
    ASSERT_TRUE(disk.WriteImage("disk.img"));

    EXPECT_TRUE(RunTool("fsck.fat -n disk.img >/dev/null"));
    auto root = RunTool("mdir -i disk.img -b ::");
    ASSERT_TRUE(root);
    // GONE.TXT must not be listed, as its entry is marked deleted.
    EXPECT_EQ(*root, "::/DIR1/\n::/FRAG.TXT\n::/EMPTY\n::/MANY/\n");
    EXPECT_EQ(RunTool("mtype -i disk.img ::/DIR1/DIR2/DEEP.TXT"), "three levels down\n");
    EXPECT_EQ(RunTool("mtype -i disk.img ::/DIR1/MYFILE.EXT"), Text(Bytes(1000)));
    EXPECT_EQ(RunTool("mtype -i disk.img ::/FRAG.TXT"), Text(Bytes(1500, 3)));
    EXPECT_EQ(RunTool("mtype -i disk.img ::/MANY/F19.TXT"), Text(Bytes(29, 19)));
    EXPECT_EQ(RunTool("mtype -i disk.img ::/EMPTY"), "");
}

TEST(Fat12Builder, LaysOutChainsEntriesAndDamageAsTold) {
    Fat12Builder disk;
    auto a = disk.AddFile("A.TXT", Bytes(1100));  // clusters 2, 3, 4
    auto frag = disk.AddFile("FRAG.TXT", Bytes(1500)).Clusters({40, 45, 41});
    // The last cluster points back to 50 instead of ending the chain, which gives 50, 51, 50 and
    // so on.
    disk.AddFile("LOOP.TXT", Bytes(1024)).ChainEnd(50).Clusters({50, 51});
    auto gone = disk.AddFile("GONE.TXT", Bytes(600)).Deleted();  // clusters 5, 6
    // These values go into the directory entry as given, although the content is only 10 bytes.
    disk.AddFile("B.TXT", Bytes(10)).Size(99999).FirstCluster(4000).Attribute(0x27);
    disk.AddEntry(disk.Root(),
                  "\xE5/\x01"
                  "ODD    X",
                  0x0F);
    // Only the second copy gets 0x123; the first keeps the link from 3 to 4.
    disk.SetFatEntry(3, 0x123, Fat12Builder::Copy::Second);
    disk.Poke(33 * 512 + 5, {0xAB, 0xCD});
    const std::vector<std::uint8_t> image = disk.Image();

    EXPECT_EQ(a.ClusterList(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(gone.ClusterList(), (std::vector<int>{5, 6}));
    // Sector counts from 0, so 2 means the third cluster, 41. Cluster n lies at sector n + 31,
    // because cluster 2 is at 33.
    EXPECT_EQ(frag.Sector(2), 41 + 31);
    // Each row holds a cluster, its entry in the first copy and its entry in the second. Clusters
    // 5 and 6 of the deleted file are free in both. Cluster 3 is checked apart, since its copies
    // differ.
    const unsigned chains[][3] = {{2, 3, 3},          {4, 0xFFF, 0xFFF}, {5, 0, 0},
                                  {6, 0, 0},          {40, 45, 45},      {45, 41, 41},
                                  {41, 0xFFF, 0xFFF}, {50, 51, 51},      {51, 50, 50}};
    for (const auto& [cluster, first, second] : chains) {
        EXPECT_EQ(FatEntry(image, 1, static_cast<int>(cluster)), first) << cluster;
        EXPECT_EQ(FatEntry(image, 10, static_cast<int>(cluster)), second) << cluster;
    }
    EXPECT_EQ(FatEntry(image, 1, 3), 4u);
    EXPECT_EQ(FatEntry(image, 10, 3), 0x123u);

    const std::size_t root = 19 * 512;
    EXPECT_EQ(Text({image.begin() + root, image.begin() + root + 11}), "A       TXT");
    // Entries stand in the order they were added, 32 bytes each, so GONE.TXT is at index 3.
    // Deleting replaces only the first byte of the name.
    const std::size_t goneEntry = root + 3 * 32;
    EXPECT_EQ(image[goneEntry], 0xE5);
    EXPECT_EQ(Text({image.begin() + goneEntry + 1, image.begin() + goneEntry + 11}), "ONE    TXT");
    EXPECT_EQ(image[static_cast<std::size_t>(gone.Sector(1)) * 512],
              Bytes(600)[512]);  // data stays
    const std::size_t b = root + 4 * 32;
    EXPECT_EQ(image[b + 11], 0x27);
    EXPECT_EQ(Get16(image, b + 26), 4000u);
    // 99999 does not fit in 16 bits: the high word is 1 and the low word 34463.
    EXPECT_EQ(Get16(image, b + 28) | Get16(image, b + 30) << 16, 99999u);
    const std::size_t odd = root + 5 * 32;
    EXPECT_EQ(Text({image.begin() + odd, image.begin() + odd + 12}),
              "\xE5/\x01"
              "ODD    X\x0F");
    EXPECT_EQ(image[33 * 512 + 5], 0xAB);
    EXPECT_EQ(image[33 * 512 + 6], 0xCD);
    // The byte after the poked pair still belongs to A.TXT, whose data starts in sector 33.
    EXPECT_EQ(image[33 * 512 + 7], Bytes(1100)[7]);
}

TEST(Fat12Builder, SubdirectoriesStartWithDotEntriesThatPointHomeAndUp) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    auto dir2 = disk.AddDirectory(dir1, "DIR2");
    const std::vector<std::uint8_t> image = disk.Image();
    const std::size_t d1 = static_cast<std::size_t>(dir1.Sector()) * 512;
    const std::size_t d2 = static_cast<std::size_t>(dir2.Sector()) * 512;
    EXPECT_EQ(Text({image.begin() + d1, image.begin() + d1 + 11}), ".          ");
    EXPECT_EQ(Get16(image, d1 + 26), static_cast<unsigned>(dir1.ClusterList()[0]));
    EXPECT_EQ(Text({image.begin() + d1 + 32, image.begin() + d1 + 43}), "..         ");
    // The root has no cluster of its own, so a parent entry that leads to it holds 0.
    EXPECT_EQ(Get16(image, d1 + 32 + 26), 0u);
    EXPECT_EQ(Text({image.begin() + d1 + 64, image.begin() + d1 + 75}), "DIR2       ");
    EXPECT_EQ(image[d1 + 64 + 11], 0x10);
    EXPECT_EQ(Get16(image, d2 + 32 + 26), static_cast<unsigned>(dir1.ClusterList()[0]));
}

}  // namespace
