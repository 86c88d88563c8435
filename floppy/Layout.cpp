/*
 * Works out where the parts of a FAT12 floppy lie and explains that choice in words. LayoutOfDisk
 * weighs the boot sector's parameter block against the disk's size and takes its values only when
 * they agree; otherwise it falls back to a standard layout and records why as a verdict.
 * ForcedLayout and LayoutOfSize leave the boot sector aside. The text functions at the end read
 * the verdict, the source and the format that these set, while the cluster and sector arithmetic
 * works on any finished Layout.
 */
#include "floppy/Layout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fat12 {
namespace {

// FAT12 numbers clusters in 12 bits: a file system of this many clusters or more is FAT16's.
constexpr int kFat16Clusters = 4085;

// The parameter block that DOS writes on each standard format, as their boot sectors hold it.
struct StandardBlock {
    int kilobytes;
    int sectorsPerCluster;
    int fatSectors;
    int rootEntries;
    BYTE media;
};
constexpr std::array<StandardBlock, 10> kStandardBlocks{{
    {160, 1, 1, 64, 0xFE},
    {180, 1, 2, 64, 0xFC},
    {320, 2, 1, 112, 0xFF},
    {360, 2, 2, 112, 0xFD},
    {720, 2, 3, 112, 0xF9},
    {1200, 1, 7, 224, 0xF9},
    {1440, 1, 9, 224, 0xF0},
    {1680, 4, 3, 16, 0xF0},
    {1722, 1, 10, 224, 0xF0},
    {2880, 2, 9, 240, 0xF0},
}};

unsigned Get16(const BYTE* bytes, int at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t Get32(const BYTE* bytes, int at) {
    return Get16(bytes, at) | (static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16);
}

bool IsMediaByte(BYTE media) {
    return media == 0xF0 || media >= 0xF8;
}

bool IsPowerOfTwo(unsigned n) {
    return n != 0 && (n & (n - 1)) == 0;
}

bool TypeIs(const BYTE* boot, int at, const char* type) {
    return std::memcmp(boot + at, type, 8) == 0;
}

// What a parameter block claims, before it is weighed against the disk.
struct Block {
    unsigned bytesPerSector;
    unsigned sectorsPerCluster;
    unsigned reservedSectors;
    unsigned fatCount;
    unsigned rootEntries;
    std::uint32_t totalSectors;
    BYTE media;
    unsigned fatSectors;
    std::uint32_t fatSectors32;
};

Block ReadBlock(const BYTE* boot) {
    // The 16-bit sector count is 0 when the number is kept in the 32-bit field at byte 32 instead.
    const unsigned total16 = Get16(boot, 19);
    return Block{Get16(boot, 11), boot[13],        Get16(boot, 14),
                 boot[16],        Get16(boot, 17), total16 != 0 ? total16 : Get32(boot, 32),
                 boot[21],        Get16(boot, 22), Get32(boot, 36)};
}

DiskLayout Standard(const drive::Format& format, BootSectorVerdict verdict) {
    DiskLayout disk;
    disk.layout = StandardLayout(format);
    // The format is held by address, so it must outlive the returned layout.
    disk.format = &format;
    disk.source = LayoutSource::DiskSize;
    disk.bootSector = verdict;
    return disk;
}

// The format whose sectors the file system fills: the same number, or one short of it by less
// than that format's cylinder.
const drive::Format* FormatHolding(std::uint32_t totalSectors) {
    for (const drive::Format& format : drive::StandardFormats()) {
        const auto sectors = static_cast<std::uint32_t>(format.geometry.Sectors());
        const auto cylinder = static_cast<std::uint32_t>(format.geometry.SectorsPerCylinder());
        // A 1.44 MB disk has 2880 sectors, 36 to a cylinder, so totals from 2845 to 2880 match it.
        // The first comparison also keeps the unsigned subtraction from wrapping. The first format
        // that matches wins.
        if (totalSectors <= sectors && sectors - totalSectors < cylinder) {
            return &format;
        }
    }
    return nullptr;
}

}  // namespace

std::uint32_t SectorsOf(const Layout& layout, std::uint32_t size) {
    constexpr std::uint32_t bytes = kBytesPerSector;
    const auto dataSectors = static_cast<std::uint32_t>(layout.DataSectors());
    // Rounds up without adding 511 to size, which would overflow near 4 GB: 513 bytes give 1 + 1 =
    // 2 sectors. The cap keeps a damaged size field from asking for more sectors than the data
    // area has.
    return std::min(size / bytes + (size % bytes != 0 ? 1 : 0), dataSectors);
}

bool EntryInFat(const Layout& layout, int cluster) {
    return cluster >= 0 && cluster <= layout.LastClusterInFat();
}

unsigned NextCluster(const Layout& layout, const BYTE* fat, int cluster) {
    constexpr unsigned kEntryMask = 0xFFF;
    if (!EntryInFat(layout, cluster)) {
        // 0xFFF is at or above kEndOfChain, so a chain that leaves the FAT ends here instead of
        // reading past the buffer.
        return kEntryMask;
    }
    // Two entries share three bytes. If bytes 3 to 5 are 03 40 00, cluster 2 reads 0x4003 from
    // byte 3 and keeps the low 12 bits, 3; cluster 3 reads 0x0040 from byte 4 and shifts it down
    // to 4.
    const int i = 3 * cluster / 2;
    const unsigned v = fat[i] + 256u * fat[i + 1];
    return (cluster % 2 != 0) ? v >> 4 : v & kEntryMask;
}

int Layout::Linear(Chs at) const {
    // Linear numbers count from 0 but sectors from 1. With 18 sectors per track and 2 heads,
    // cylinder 0, head 1, sector 18 is (0 + 1) * 18 + 18 - 1 = 35, and ToChs turns 35 back into
    // the same address.
    return (at.cylinder * geometry.heads + at.head) * geometry.sectorsPerTrack + at.sector - 1;
}

Chs Layout::ToChs(int linear) const {
    const int perTrack = geometry.sectorsPerTrack;
    return Chs{(linear / perTrack) % geometry.heads, linear % perTrack + 1,
               linear / geometry.SectorsPerCylinder()};
}

Layout StandardLayout(const drive::Format& format) {
    Layout layout;
    layout.geometry = format.geometry;
    layout.totalSectors = format.geometry.Sectors();
    // A format whose kilobytes match no row keeps the values that Layout starts with, as do the
    // fields not set here.
    for (const StandardBlock& block : kStandardBlocks) {
        if (block.kilobytes == format.kilobytes) {
            layout.sectorsPerCluster = block.sectorsPerCluster;
            layout.fatSectors = block.fatSectors;
            layout.rootEntries = block.rootEntries;
            layout.media = block.media;
        }
    }
    return layout;
}

// The order of the tests decides which verdict a bad block gets, since the first failure returns.
// A boot that is not null must hold at least 90 bytes, because the type text at byte 82 is
// compared over 8 bytes.
DiskLayout LayoutOfDisk(const BYTE* boot, std::uint64_t diskSectors) {
    const drive::Format* ofDisk = drive::FormatOfSectors(diskSectors);
    // A disk whose size is no standard format's falls back to the 1.44 MB one.
    const drive::Format& fallback = ofDisk != nullptr ? *ofDisk : drive::Format1440();
    if (boot == nullptr) {
        return Standard(fallback, BootSectorVerdict::Unreadable);
    }
    const Block block = ReadBlock(boot);
    if (block.bytesPerSector != kBytesPerSector || !IsMediaByte(block.media)) {
        return Standard(fallback, BootSectorVerdict::NoParameters);
    }
    DiskLayout refused = Standard(fallback, BootSectorVerdict::NotFat12);
    // FAT32 leaves the 16-bit FAT size at 0 and uses the 32-bit field. This has to come before the
    // test for zero fields below, which would call such a disk contradictory.
    if ((block.fatSectors == 0 && block.fatSectors32 != 0) || TypeIs(boot, 82, "FAT32   ")) {
        refused.fileSystem = "FAT32";
        return refused;
    }
    DiskLayout contradicts = Standard(fallback, BootSectorVerdict::Contradicts);
    // The cap makes any 32-bit claim fit an int; the number serves only the message of
    // ContradictionNote.
    contradicts.claimedSectors =
        static_cast<int>(std::min<std::uint32_t>(block.totalSectors, 1u << 30));
    const std::uint32_t rootSectors =
        (block.rootEntries * DirEntry::kSize + kBytesPerSector - 1) / kBytesPerSector;
    // On a standard 1.44 MB disk, 224 root entries of 32 bytes fill 14 sectors, so the data starts
    // at 1 + 2 * 9 + 14 = 33.
    const std::uint32_t dataStart =
        block.reservedSectors + block.fatCount * block.fatSectors + rootSectors;
    // These tests protect the next division: a cluster size of 0 is no power of two, and a data
    // start beyond the total would make the unsigned difference wrap.
    if (!IsPowerOfTwo(block.sectorsPerCluster) || block.reservedSectors == 0 ||
        block.fatCount == 0 || block.fatSectors == 0 || block.rootEntries == 0 ||
        dataStart >= block.totalSectors) {
        return contradicts;
    }
    const std::uint32_t clusters = (block.totalSectors - dataStart) / block.sectorsPerCluster;
    if (clusters >= kFat16Clusters || TypeIs(boot, 54, "FAT16   ")) {
        refused.fileSystem = "FAT16";
        return refused;
    }
    // Every cluster's 12-bit entry, and the two before the first, must lie in the FAT.
    const bool fatHoldsClusters = 3 * (clusters + 2) <= 2 * block.fatSectors * kBytesPerSector;
    const drive::Format* holding = FormatHolding(block.totalSectors);
    // An entry takes one and a half bytes, so the FAT test compares doubled sizes: 2847 clusters
    // need 3 * 2849 = 8547, and 9 FAT sectors offer 2 * 9 * 512 = 9216. A disk size that names no
    // format cannot contradict the block, which then settles the format alone.
    if (!fatHoldsClusters || holding == nullptr || (ofDisk != nullptr && holding != ofDisk)) {
        return contradicts;
    }
    DiskLayout believed;
    believed.format = holding;
    believed.source = LayoutSource::BootSector;
    believed.bootSector = BootSectorVerdict::Believed;
    // The geometry comes from the matching format, as ReadBlock takes no track or head counts from
    // the block. The sector total below stays the block's own and can be a little under the
    // format's.
    believed.layout.geometry = holding->geometry;
    believed.layout.sectorsPerCluster = static_cast<int>(block.sectorsPerCluster);
    believed.layout.reservedSectors = static_cast<int>(block.reservedSectors);
    believed.layout.fatCount = static_cast<int>(block.fatCount);
    believed.layout.fatSectors = static_cast<int>(block.fatSectors);
    believed.layout.rootEntries = static_cast<int>(block.rootEntries);
    believed.layout.totalSectors = static_cast<int>(block.totalSectors);
    believed.layout.media = block.media;
    return believed;
}

DiskLayout ForcedLayout(const drive::Format& format) {
    DiskLayout disk = Standard(format, BootSectorVerdict::NotConsulted);
    // Standard has put DiskSize here, and DescribeSource needs Forced to word its answer.
    disk.source = LayoutSource::Forced;
    return disk;
}

DiskLayout LayoutOfSize(std::uint64_t diskSectors) {
    const drive::Format* format = drive::FormatOfSectors(diskSectors);
    return Standard(format != nullptr ? *format : drive::Format1440(),
                    BootSectorVerdict::NotConsulted);
}

std::string Describe(const DiskLayout& disk) {
    const Layout& layout = disk.layout;
    auto counted = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // The format is used without a null test: LayoutOfDisk, ForcedLayout and LayoutOfSize each set
    // it.
    return disk.format->Name() + ", " +
           counted(layout.geometry.sectorsPerTrack, "sector per track", "sectors per track") +
           ", " + counted(layout.sectorsPerCluster, "sector per cluster", "sectors per cluster") +
           ", " + counted(layout.rootEntries, "root entry", "root entries");
}

std::string DescribeSource(const DiskLayout& disk) {
    const std::string standard =
        std::string("the standard layout of a ") + disk.format->size + " disk";
    // Tested before the verdict, because a forced layout carries NotConsulted and would otherwise
    // be described without mention of the option.
    if (disk.source == LayoutSource::Forced) {
        return standard + ", as --format names it";
    }
    switch (disk.bootSector) {
        case BootSectorVerdict::Believed:
            return "read from the boot sector";
        case BootSectorVerdict::Unreadable:
            return standard + ": the boot sector could not be read";
        case BootSectorVerdict::NoParameters:
            return standard + ": the boot sector holds no layout";
        case BootSectorVerdict::Contradicts:
            return standard + ": the boot sector's layout does not fit the disk";
        case BootSectorVerdict::NotFat12:
            return standard + ": the boot sector describes a " + disk.fileSystem + " file system";
        case BootSectorVerdict::NotConsulted:
            return standard;
    }
    return standard;
}

std::string ContradictionNote(const DiskLayout& disk) {
    if (disk.bootSector != BootSectorVerdict::Contradicts) {
        return {};
    }
    return "the boot sector describes a file system of " + std::to_string(disk.claimedSectors) +
           " sectors that does not fit this " + disk.format->Name() + " disk of " +
           std::to_string(disk.format->geometry.Sectors()) +
           " sectors: it is not believed, and the disk is read with the standard " +
           disk.format->size + " layout (--format SIZE names another)";
}

std::string RefusalText(const DiskLayout& disk) {
    // LayoutOfDisk names the file system only along with the verdict NotFat12, so this text makes
    // sense for that verdict alone.
    return "the boot sector describes a " + disk.fileSystem +
           " file system: this tool reads the FAT12 file systems of floppy disks only";
}

}  // namespace fat12
