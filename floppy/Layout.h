#pragma once

#include <cstdint>
#include <string>

#include "floppy/Fat12.h"
#include "platform/Types.h"
#include "platform/drive/Geometry.h"

namespace fat12 {

// Where a FAT12 floppy keeps what: its geometry and the regions its boot sector's parameter block
// describes. Linear sectors, in order: the reserved sectors (the boot sector first), the FAT
// copies, the root directory, then the data area, whose clusters are numbered from 2.
//
//   | reserved | FAT 1 | FAT 2 | root directory | cluster 2 | cluster 3 | ... |
//
struct Layout {
    drive::Geometry geometry;
    int sectorsPerCluster = 1;
    int reservedSectors = 1;
    int fatCount = 2;
    int fatSectors = 9;
    int rootEntries = 224;
    int totalSectors = 2880;  // the file system's sectors: the disk's, or a track less
    BYTE media = 0xF0;

    constexpr int FirstFatSector() const { return reservedSectors; }
    constexpr int FatBytes() const { return fatSectors * kBytesPerSector; }
    constexpr bool HasSecondFat() const { return fatCount >= 2; }
    constexpr int SecondFatSector() const { return reservedSectors + fatSectors; }
    constexpr int RootDirSector() const { return reservedSectors + fatCount * fatSectors; }
    constexpr int RootDirSectors() const {
        return (rootEntries * DirEntry::kSize + kBytesPerSector - 1) / kBytesPerSector;
    }
    constexpr int FirstDataSector() const { return RootDirSector() + RootDirSectors(); }
    constexpr int ClusterBytes() const { return sectorsPerCluster * kBytesPerSector; }
    constexpr int ClusterCount() const {
        return (totalSectors - FirstDataSector()) / sectorsPerCluster;
    }
    // The sectors of the whole clusters of the data area, what the largest file can fill.
    constexpr int DataSectors() const { return ClusterCount() * sectorsPerCluster; }
    constexpr int LastDataCluster() const { return kFirstDataCluster + ClusterCount() - 1; }
    // The largest cluster whose entry lies inside one FAT copy: the entry of cluster c occupies
    // bytes 3c/2 and 3c/2 + 1, and the last of them must be below FatBytes().
    constexpr int LastClusterInFat() const { return (2 * FatBytes() - 3) / 3; }
    // The first linear sector of a cluster. The cluster is not checked: 0 and 1 fall before the
    // data area (in the root directory on a 1.44 MB disk).
    constexpr int ClusterSector(int cluster) const {
        return FirstDataSector() + (cluster - kFirstDataCluster) * sectorsPerCluster;
    }

    // Linear sector numbers and their addresses by the geometry: sector 1 of head 0 on cylinder 0
    // is linear 0, and a sector past the end of a track is the next track's.
    int Linear(Chs at) const;
    Chs ToChs(int linear) const;
    Chs ClusterToChs(int cluster) const { return ToChs(ClusterSector(cluster)); }

    bool operator==(const Layout&) const = default;
};

// The address of the root directory's first sector.
inline Chs RootDirectory(const Layout& layout) {
    return layout.ToChs(layout.RootDirSector());
}

// The sectors a file of this size fills: its size rounded up to whole sectors, never more than
// the data area holds (a larger size field is damage).
std::uint32_t SectorsOf(const Layout& layout, std::uint32_t size);

// True when the 12-bit entry of the cluster lies inside a FAT copy of the layout.
bool EntryInFat(const Layout& layout, int cluster);
// The 12-bit entry of a cluster from the bytes of a FAT copy. Each entry takes a byte and a half,
// low nibble first:
//
//   byte 3k/2:  [ entry 2k, bits 0-7 ]
//   next byte:  [ entry 2k+1, bits 0-3 | entry 2k, bits 8-11 ]
//   next byte:  [ entry 2k+1, bits 4-11 ]
//
// A cluster that does not satisfy EntryInFat reads nothing and gives 0xFFF, the end of a chain.
unsigned NextCluster(const Layout& layout, const BYTE* fat, int cluster);

// The layout of a 3.5-inch 1.44 MB disk, the one the program was first written for.
constexpr Layout kLayout1440{};
static_assert(kLayout1440.RootDirSector() == 19 && kLayout1440.RootDirSectors() == 14);
static_assert(kLayout1440.FirstDataSector() == 33 && kLayout1440.ClusterSector(2) == 33);
static_assert(kLayout1440.LastDataCluster() == 2848 && kLayout1440.LastClusterInFat() == 3071);

// The layout that DOS gives a disk of the format: its geometry and its standard parameter block.
Layout StandardLayout(const drive::Format& format);

// Where an operation's layout came from.
enum class LayoutSource {
    BootSector,  // the boot sector's parameter block, believed
    DiskSize,    // the standard layout of the disk's size
    Forced,      // the standard layout of a format that the user named
};

// What was made of the boot sector.
enum class BootSectorVerdict {
    Believed,
    Unreadable,    // the sector could not be read
    NoParameters,  // it holds no parameter block (blank, or a disk of DOS 1)
    Contradicts,   // its parameter block does not describe this disk
    NotFat12,      // it describes a FAT16 or FAT32 file system
    NotConsulted,  // the layout was forced
};

// The layout an operation works with, and how it was found.
struct DiskLayout {
    Layout layout = kLayout1440;
    // The standard format of the disk's size (of the boot sector's, when the drive cannot tell
    // its size; of the named one, when forced).
    const drive::Format* format = &drive::Format1440();
    LayoutSource source = LayoutSource::DiskSize;
    BootSectorVerdict bootSector = BootSectorVerdict::NoParameters;
    // For Contradicts: the sectors the parameter block claims; for NotFat12: "FAT16" or "FAT32".
    int claimedSectors = 0;
    std::string fileSystem;

    // A FAT16 or FAT32 disk is not one to read with FAT12's rules.
    bool Refused() const { return bootSector == BootSectorVerdict::NotFat12; }
};

// The layout of a disk of diskSectors sectors (0: the drive cannot tell) whose boot sector holds
// these 512 bytes (null: it could not be read). The parameter block is believed when it holds 512
// bytes per sector, a media byte of a floppy or disk (0xF0, 0xF8 to 0xFF), a power of two
// sectors per cluster, regions that fit the disk with the FAT able to hold every cluster, fewer
// than 4,085 clusters (FAT12's bound), and a sector count that is the disk's or short of it by less
// than a cylinder (what a formatter rounding to whole cylinders leaves). The geometry is always
// that of the disk's standard format. Otherwise the disk size's standard layout is taken, or the
// 1.44 MB one when neither the drive nor the boot sector gives a standard size.
DiskLayout LayoutOfDisk(const BYTE* bootSector, std::uint64_t diskSectors);

// The standard layout of a named format, whatever the boot sector says.
DiskLayout ForcedLayout(const drive::Format& format);

// The standard layout of a disk of diskSectors sectors (the 1.44 MB one when that is no standard
// size), for what needs only the disk's geometry: its images.
DiskLayout LayoutOfSize(std::uint64_t diskSectors);

// "720 KB 3.5-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries".
std::string Describe(const DiskLayout& disk);
// Where the layout came from: "read from the boot sector", "the standard layout of the disk's
// size: the boot sector holds no parameter block", ...
std::string DescribeSource(const DiskLayout& disk);
// For a boot sector that was not believed because it contradicts the disk: what the user should
// be told, once. Empty for any other verdict.
std::string ContradictionNote(const DiskLayout& disk);
// For a refused disk: why nothing is read from it.
std::string RefusalText(const DiskLayout& disk);

}  // namespace fat12
