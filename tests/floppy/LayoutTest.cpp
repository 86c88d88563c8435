// The layout of every standard floppy, read from boot sectors that mtools and dosfstools write.

#include "floppy/Layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "floppy/SectorAccess.h"
#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/recover/Tools.h"
#include "tests/support/TempDir.h"

namespace {

using fat12::BootSectorVerdict;
using fat12::DiskLayout;
using fat12::Layout;
using fat12::LayoutSource;

// The function returns a reference, so a fatal ASSERT cannot be used here. An unknown size is
// reported as a failure and the 1.44 MB format is returned, which lets the caller go on without a
// null pointer.
const drive::Format& FormatOf(int kilobytes) {
    const drive::Format* format = drive::FormatOfKilobytes(kilobytes);
    EXPECT_NE(format, nullptr) << kilobytes;
    return format != nullptr ? *format : drive::Format1440();
}

// The layout a formatter's image holds, judged against the image's own size.
DiskLayout LayoutOfImage(const std::string& command) {
    TempDir dir;
    EXPECT_TRUE(RunTool(command)) << command;
    std::vector<BYTE> boot(512, 0);
    std::ifstream("disk.img", std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
    return fat12::LayoutOfDisk(boot.data(), std::filesystem::file_size("disk.img") / 512);
}

// The rows are filled in by position, so the order of the members matters. fatCount comes last
// because it has a default, and only a row with a single FAT needs to give it.
struct Made {
    const char* command;  // writes disk.img
    int kilobytes;        // the disk's format
    int sectorsPerCluster;
    int fatSectors;
    int rootEntries;
    int totalSectors;
    int media;
    int fatCount = 2;
};

void ExpectBelieved(const Made& c) {
    const DiskLayout disk = LayoutOfImage(c.command);
    EXPECT_EQ(disk.bootSector, BootSectorVerdict::Believed) << c.command;
    EXPECT_EQ(disk.source, LayoutSource::BootSector) << c.command;
    EXPECT_EQ(disk.format->kilobytes, c.kilobytes) << c.command;
    // Members not assigned here keep the values of a default Layout and are compared too. The
    // geometry is taken from the format and not from the command, so a boot sector cannot pass
    // with the right counts on the wrong shape of disk.
    Layout expected;
    expected.geometry = FormatOf(c.kilobytes).geometry;
    expected.sectorsPerCluster = c.sectorsPerCluster;
    expected.fatCount = c.fatCount;
    expected.fatSectors = c.fatSectors;
    expected.rootEntries = c.rootEntries;
    expected.totalSectors = c.totalSectors;
    expected.media = static_cast<BYTE>(c.media);
    EXPECT_EQ(disk.layout, expected) << c.command;
}

class ToolMadeLayout : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so no tool is called where the tools are
    // absent.
    void SetUp() override {
        if (!HaveTools("mformat mkfs.fat")) {
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        }
    }
};

// mformat writes DOS's own parameter block for each size it knows, which is the standard layout.
TEST_F(ToolMadeLayout, MformatsStandardFormatsAreTheStandardLayouts) {
    // These numbers are kilobytes. The 21-sector sizes 1680 and 1722 are covered by the next test.
    for (int kilobytes : {160, 180, 320, 360, 720, 1200, 1440, 2880}) {
        const std::string command =
            "mformat -C -i disk.img -f " + std::to_string(kilobytes) + " ::";
        const DiskLayout disk = LayoutOfImage(command);
        EXPECT_EQ(disk.bootSector, BootSectorVerdict::Believed) << command;
        EXPECT_EQ(disk.layout, fat12::StandardLayout(FormatOf(kilobytes))) << command;
    }
}

TEST_F(ToolMadeLayout, EveryOtherFormattersLayoutIsReadFromItsBootSector) {
    // Rows for 160, 180, 320, 1680 and 1722 KB share media byte 0xF8, so that byte alone cannot
    // tell the format. The 180 KB row has a total of 352 sectors on a disk of 360, which shows
    // that a file system smaller than its disk is still believed. FAT sizes follow from the
    // clusters: 1680 KB with 4 sectors per cluster has (3360 - 8) / 4 = 838 clusters and needs 840
    // entries, more than the 682 that 2 FAT sectors hold, so it takes 3.
    const Made cases[] = {
        // The 21-sector formats, which mformat makes from their geometry.
        {"mformat -C -i disk.img -t 80 -h 2 -s 21 ::", 1680, 1, 10, 224, 3360, 0xF0},
        {"mformat -C -i disk.img -t 82 -h 2 -s 21 ::", 1722, 1, 10, 224, 3444, 0xF0},
        {"mkfs.fat -C -g 2/21 -s 4 -r 16 disk.img 1680", 1680, 4, 3, 16, 3360, 0xF8},
        {"mkfs.fat -C -g 2/21 disk.img 1722", 1722, 4, 3, 512, 3444, 0xF8},
        // dosfstools' own choices for the small sizes; 180 KB rounds down to its cylinders.
        {"mkfs.fat -C disk.img 160", 160, 4, 1, 512, 320, 0xF8},
        {"mkfs.fat -C disk.img 180", 180, 4, 1, 512, 352, 0xF8},
        {"mkfs.fat -C disk.img 320", 320, 4, 1, 512, 640, 0xF8},
        {"mkfs.fat -C disk.img 360", 360, 2, 2, 112, 720, 0xFD},
        {"mkfs.fat -C disk.img 720", 720, 2, 3, 112, 1440, 0xF9},
        {"mkfs.fat -C disk.img 1200", 1200, 1, 7, 224, 2400, 0xF9},
        {"mkfs.fat -C disk.img 2880", 2880, 2, 9, 224, 5760, 0xF0},
        // 1.44 MB disks formatted with other parameters.
        {"mkfs.fat -C -s 2 disk.img 1440", 1440, 2, 5, 224, 2880, 0xF0},
        {"mkfs.fat -C -r 112 disk.img 1440", 1440, 1, 9, 112, 2880, 0xF0},
        {"mkfs.fat -C -f 1 disk.img 1440", 1440, 1, 9, 224, 2880, 0xF0, 1},
        {"mkfs.fat -C -s 4 -r 64 disk.img 1440", 1440, 4, 3, 64, 2880, 0xF0},
    };
    for (const Made& c : cases) {
        ExpectBelieved(c);
    }
}

// The bytes of a standard boot sector, for the cases that change a field of it.
std::vector<BYTE> BootSectorOf(const std::string& format) {
    // The bytes are returned by value, so callers can change them without needing the image again.
    TempDir dir;
    EXPECT_TRUE(RunTool("mformat -C -i disk.img -f " + format + " ::"));
    std::vector<BYTE> boot(512, 0);
    std::ifstream("disk.img", std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
    return boot;
}

TEST_F(ToolMadeLayout, ABlankOrUnreadableBootSectorLeavesTheSizesStandardLayout) {
    const std::vector<BYTE> zeros(512, 0);
    const std::vector<BYTE> spaces(512, ' ');
    const drive::Format& f720 = FormatOf(720);
    // Zeros and spaces are both treated as no parameters at all, which is a different verdict from
    // parameters that contradict the disk. The second argument of LayoutOfDisk is a count of
    // sectors, so 1440 here means a 720 KB disk.
    for (const BYTE* boot : {zeros.data(), spaces.data()}) {
        const DiskLayout disk = fat12::LayoutOfDisk(boot, 1440);
        EXPECT_EQ(disk.bootSector, BootSectorVerdict::NoParameters);
        EXPECT_EQ(disk.source, LayoutSource::DiskSize);
        EXPECT_EQ(disk.layout, fat12::StandardLayout(f720));
        // There is a note only when a boot sector was read and rejected; a blank one leaves it
        // empty.
        EXPECT_EQ(fat12::ContradictionNote(disk), "");
    }
    // A null pointer stands for a boot sector that could not be read. It gets its own verdict but
    // the same layout taken from the size.
    const DiskLayout unread = fat12::LayoutOfDisk(nullptr, 1440);
    EXPECT_EQ(unread.bootSector, BootSectorVerdict::Unreadable);
    EXPECT_EQ(unread.layout, fat12::StandardLayout(f720));
    // A drive that cannot tell its size and a boot sector that tells nothing: a 1.44 MB disk.
    EXPECT_EQ(fat12::LayoutOfDisk(zeros.data(), 0).layout, fat12::kLayout1440);
}

TEST_F(ToolMadeLayout, ABootSectorThatContradictsTheDiskIsNotBelieved) {
    const std::vector<BYTE> boot1440 = BootSectorOf("1440");
    // The boot sector of a 1440 KB disk is set against a disk of 1440 sectors, which is 720 KB. It
    // describes 2880 sectors, twice what the disk has, so the size decides the layout.
    const DiskLayout disk = fat12::LayoutOfDisk(boot1440.data(), 1440);
    EXPECT_EQ(disk.bootSector, BootSectorVerdict::Contradicts);
    EXPECT_EQ(disk.source, LayoutSource::DiskSize);
    EXPECT_EQ(disk.layout, fat12::StandardLayout(FormatOf(720)));
    EXPECT_EQ(fat12::ContradictionNote(disk),
              "the boot sector describes a file system of 2880 sectors that does not fit this "
              "720 KB 3.5-inch DD disk of 1440 sectors: it is not believed, and the disk is read "
              "with the standard 720 KB layout (--format SIZE names another)");

    // Fields that cannot describe a FAT12 disk of any size.
    struct Change {
        int offset;
        BYTE value;
    };
    // Offsets into the boot sector: 13 is sectors per cluster, which must be a power of two, 14
    // the reserved count, 16 the number of FATs and 22 the sectors per FAT. One FAT sector holds
    // only 341 entries of 12 bits.
    const Change changes[] = {
        {13, 3},  // 3 sectors per cluster
        {13, 0},  // none
        {16, 0},  // no FAT
        {22, 1},  // a FAT of 1 sector cannot hold 2,847 clusters
        {14, 0},  // no reserved sector, not even the boot sector
    };
    for (const Change& change : changes) {
        // Each change starts from a fresh copy, so one field at a time is wrong.
        std::vector<BYTE> boot = boot1440;
        boot[static_cast<std::size_t>(change.offset)] = change.value;
        // The reserved count is a two-byte field, so its high byte is cleared as well to make the
        // whole count zero.
        if (change.offset == 14) {
            boot[15] = 0;
        }
        // 2880 sectors is the size this boot sector was made for, so only the changed field can
        // cause the contradiction.
        EXPECT_EQ(fat12::LayoutOfDisk(boot.data(), 2880).bootSector, BootSectorVerdict::Contradicts)
            << change.offset << " = " << int{change.value};
    }
}

// These file systems are refused outright instead of falling back to a layout chosen by size,
// because reading their tables as 12-bit entries would give wrong chains. The file system's name
// must reach the message the user sees.
TEST_F(ToolMadeLayout, FatSixteenAndThirtyTwoBootSectorsAreRefused) {
    struct Case {
        const char* command;
        const char* fileSystem;
    } cases[] = {
        {"truncate -s 16M disk.img && mkfs.fat -F 16 disk.img", "FAT16"},
        {"truncate -s 40M disk.img && mkfs.fat -F 32 disk.img", "FAT32"},
    };
    for (const Case& c : cases) {
        const DiskLayout disk = LayoutOfImage(c.command);
        EXPECT_TRUE(disk.Refused()) << c.command;
        EXPECT_EQ(disk.fileSystem, c.fileSystem);
        EXPECT_EQ(fat12::RefusalText(disk),
                  std::string("the boot sector describes a ") + c.fileSystem +
                      " file system: this tool reads the FAT12 file systems of floppy disks only");
    }
}

// The layout is read once, from the boot sector as the drive reads it to know the disk: no
// request of either path, and the same layout until it is forgotten.
TEST_F(ToolMadeLayout, TheSectorAccessReadsTheLayoutOnceFromTheDrive) {
    using Event = drive::SimulatedDrive::Event;
    std::vector<BYTE> image = BootSectorOf("720");
    // 737280 bytes are 1440 sectors of 512. Only the boot sector has content, so the layout must
    // come from it.
    image.resize(737280, 0);
    drive::SimulatedDrive sim(image);
    CSectorAccess access(sim, AfxUnownedBoxes());
    // The first call reads the boot sector; the GetLayout calls after it use the kept result, so
    // the count stays at 1.
    EXPECT_EQ(access.GetDiskLayout().bootSector, BootSectorVerdict::Believed);
    EXPECT_EQ(access.GetLayout(), fat12::StandardLayout(FormatOf(720)));
    EXPECT_EQ(access.GetLayout().geometry, FormatOf(720).geometry);
    EXPECT_EQ(sim.BootSectorReads(), 1);
    EXPECT_EQ(sim.Count(Event::Request), 0u);
    // Finding out the layout must not set the flag that reports sector errors, not even when the
    // boot sector fails, as checked again further down.
    EXPECT_FALSE(access.m_bSectorError);

    // The root directory of a 720 KB disk: linear sector 7 is sector 8 of head 0.
    const auto root = access.ReadSectors(fat12::Chs{0, 8, 0}, 1, false);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(sim.RequestsFor(7), 3u);
    // Reading other sectors uses the layout already kept and does not go back to the boot sector.
    EXPECT_EQ(sim.BootSectorReads(), 1);

    // The failure alone changes nothing while a layout is kept. Only after ForgetLayout does the
    // next call read again, meet the bad sector and fall back to the standard layout for the
    // disk's size.
    sim.FailSector(0);
    access.ForgetLayout();
    const DiskLayout unread = access.GetDiskLayout();
    EXPECT_EQ(unread.bootSector, BootSectorVerdict::Unreadable);
    EXPECT_EQ(unread.layout, fat12::StandardLayout(FormatOf(720)));
    EXPECT_EQ(sim.BootSectorReads(), 2);
    EXPECT_FALSE(access.m_bSectorError);

    // A layout set by the caller replaces the kept one without a look at the disk, even though a
    // 1.44 MB layout does not match this 720 KB image. The read count therefore stays at 2.
    const fat12::DiskLayout given = fat12::ForcedLayout(drive::Format1440());
    access.SetDiskLayout(given);
    EXPECT_EQ(access.GetLayout(), fat12::kLayout1440);
    EXPECT_EQ(sim.BootSectorReads(), 2);
}

// The boot sector is built by hand, so this case runs without the formatting tools. A size of 0
// means the drive gave none, and the format is then found from the sector total in the boot
// sector: 0x05A0 is 1440 sectors, or 720 KB.
TEST(Layout, ADriveThatCannotTellItsSizeTakesTheBootSectorsFormat) {
    std::vector<BYTE> boot(512, 0);
    boot[11] = 0x00, boot[12] = 0x02;  // 512 bytes per sector
    // 2 sectors per cluster, 1 reserved sector, 2 FATs and 112 root entries. Bytes 24 to 27, where
    // DOS keeps sectors per track and heads, stay zero; the geometry expected below is that of the
    // format.
    boot[13] = 2, boot[14] = 1, boot[16] = 2, boot[17] = 112;
    boot[19] = 0xA0, boot[20] = 0x05;  // 1,440 sectors
    boot[21] = 0xF9, boot[22] = 3;
    const DiskLayout disk = fat12::LayoutOfDisk(boot.data(), 0);
    EXPECT_EQ(disk.bootSector, BootSectorVerdict::Believed);
    EXPECT_EQ(disk.format->kilobytes, 720);
    EXPECT_EQ(disk.layout, fat12::StandardLayout(*drive::FormatOfKilobytes(720)));
    EXPECT_EQ(fat12::Describe(disk),
              "720 KB 3.5-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries");
    EXPECT_EQ(fat12::DescribeSource(disk), "read from the boot sector");
}

// For 1440 KB the root directory starts at 1 + 2 * 9 = 19 and takes 224 * 32 / 512 = 14 sectors,
// so data starts at 33. The 2880 - 33 = 2847 clusters are numbered from 2, which makes 2848 the
// last. For 720 KB, (1440 - 14) / 2 = 713 clusters end at 714.
TEST(Layout, TheRegionsOfEveryStandardFormat) {
    struct Case {
        int kilobytes;
        int rootDir;
        int firstData;
        int lastCluster;
    } cases[] = {
        {160, 3, 7, 314},     {180, 5, 9, 352},     {320, 3, 10, 316},    {360, 5, 12, 355},
        {720, 7, 14, 714},    {1200, 15, 29, 2372}, {1440, 19, 33, 2848}, {1680, 7, 8, 839},
        {1722, 21, 35, 3410}, {2880, 19, 34, 2864},
    };
    for (const Case& c : cases) {
        const Layout layout = fat12::StandardLayout(FormatOf(c.kilobytes));
        EXPECT_EQ(layout.RootDirSector(), c.rootDir) << c.kilobytes;
        EXPECT_EQ(layout.FirstDataSector(), c.firstData) << c.kilobytes;
        EXPECT_EQ(layout.LastDataCluster(), c.lastCluster) << c.kilobytes;
        // If the last data cluster had no entry in the FAT, a chain through it could not be
        // followed.
        EXPECT_LE(layout.LastDataCluster(), layout.LastClusterInFat()) << c.kilobytes;
        EXPECT_EQ(layout.totalSectors, layout.geometry.Sectors()) << c.kilobytes;
    }
    EXPECT_EQ(fat12::StandardLayout(drive::Format1440()), fat12::kLayout1440);
}

TEST(Layout, AddressesFollowTheGeometry) {
    const Layout l720 = fat12::StandardLayout(*drive::FormatOfKilobytes(720));
    const Layout l160 = fat12::StandardLayout(*drive::FormatOfKilobytes(160));
    struct Case {
        // Held by reference, so the layouts declared above must outlive the table.
        const Layout& layout;
        int linear;
        fat12::Chs at;
    } cases[] = {
        {l720, 0, {0, 1, 0}},     {l720, 8, {0, 9, 0}},
        {l720, 9, {1, 1, 0}},     {l720, 18, {0, 1, 1}},
        {l720, 1439, {1, 9, 79}}, {l160, 8, {0, 1, 1}},
        {l160, 319, {0, 8, 39}},  {fat12::kLayout1440, 33, {1, 16, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.layout.ToChs(c.linear), c.at) << c.linear;
        EXPECT_EQ(c.layout.Linear(c.at), c.linear) << c.linear;
    }
    // A 2-sector cluster starts at every other sector of the data area.
    EXPECT_EQ(l720.ClusterSector(2), 14);
    // Cluster 3 starts at 14 + (3 - 2) * 2 = 16. With 9 sectors per track that is the eighth
    // sector of head 1.
    EXPECT_EQ(l720.ClusterSector(3), 16);
    EXPECT_EQ(l720.ClusterToChs(3), (fat12::Chs{1, 8, 0}));
}

TEST(Layout, StandardFormatsAreFoundBySize) {
    EXPECT_EQ(drive::FormatOfBytes(737280)->Name(), "720 KB 3.5-inch DD");
    EXPECT_EQ(drive::FormatOfBytes(1763328)->Name(), "1.72 MB 3.5-inch DMF");
    // The comparison is by address: the lookup returns the same object as Format1440(), not an
    // equal copy.
    EXPECT_EQ(drive::FormatOfBytes(1474560), &drive::Format1440());
    // The size must match exactly. One byte more, or one sector less as in the next line, finds no
    // format, and callers must then handle a null pointer.
    EXPECT_EQ(drive::FormatOfBytes(1474561), nullptr);
    EXPECT_EQ(drive::FormatOfBytes(1474048), nullptr);
    EXPECT_EQ(drive::FormatOfKilobytes(1441), nullptr);
    EXPECT_EQ(drive::StandardSizesInBytes(),
              "163840 (160 KB), 184320 (180 KB), 327680 (320 KB), 368640 (360 KB), 737280 "
              "(720 KB), 1228800 (1.2 MB), 1474560 (1.44 MB), 1720320 (1.68 MB), 1763328 (1.72 "
              "MB), 2949120 (2.88 MB)");
}

}  // namespace
