#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"
#include "platform/drive/Drive.h"

// The fixed layout of a 3.5-inch 1.44 MB FAT12 floppy. No field of the boot sector is read.
namespace fat12 {

constexpr int kBytesPerSector = static_cast<int>(drive::kSectorBytes);
constexpr int kSectorsPerTrack = 18;
constexpr int kHeads = 2;
constexpr int kCylinders = 80;
constexpr int kSectorCount = static_cast<int>(drive::kSectors);
constexpr int kDiskBytes = kSectorCount * kBytesPerSector;       // 1,474,560
constexpr int kTrackBytes = kSectorsPerTrack * kBytesPerSector;  // 9,216

constexpr int kFatSectors = 9;
constexpr int kFatBytes = kFatSectors * kBytesPerSector;  // 4,608
constexpr int kRootDirSectors = 14;
constexpr int kRootDirBytes = kRootDirSectors * kBytesPerSector;  // 7,168
constexpr int kFirstDataCluster = 2;
constexpr int kLastDataCluster = 2848;
// The largest cluster whose entry lies inside one FAT copy: the entry of cluster c occupies bytes
// 3c/2 and 3c/2 + 1, and the last of them must be below kFatBytes.
constexpr int kLastClusterInFat = (2 * kFatBytes - 3) / 3;  // 3,071
constexpr unsigned kEndOfChain = 0xFF8;

// The sectors a file of this size fills: its size rounded up to whole sectors, never more than
// the data area holds (a larger size field is damage).
std::uint32_t SectorsOf(std::uint32_t size);

// A sector address: head 0 or 1, sector 1 to 18, cylinder 0 to 79.
struct Chs {
    int head;
    int sector;
    int cylinder;
    bool operator==(const Chs&) const = default;
};

// The fixed runs the engines read.
constexpr Chs kFirstFat{0, 2, 0};
constexpr Chs kSecondFat{0, 11, 0};
constexpr Chs kRootDir{1, 2, 0};

int LinearSector(int head, int sector, int cylinder);
inline int LinearSector(Chs a) {
    return LinearSector(a.head, a.sector, a.cylinder);
}

// The address of a cluster: linear sector cluster + 31. The cluster is not checked.
Chs ClusterToChs(int cluster);
// The address of the linear sector after a.
Chs NextChs(Chs a);

// True when the 12-bit entry of the cluster lies inside a FAT copy of kFatBytes.
bool EntryInFat(int cluster);
// The 12-bit entry of a cluster from the kFatBytes bytes of a FAT copy. A cluster that does not
// satisfy EntryInFat reads nothing and gives 0xFFF, the end of a chain.
unsigned NextCluster(const BYTE* fat, int cluster);

// A 32-byte directory entry.
struct DirEntry {
    static constexpr int kSize = 32;
    static constexpr BYTE kDeleted = 0xE5;
    static constexpr BYTE kNeverUsed = 0x00;
    static constexpr BYTE kDot = 0x2E;
    static constexpr BYTE kSpace = 0x20;
    static constexpr BYTE kAttrDirectory = 0x10;
    static constexpr BYTE kAttrLongName = 0x0F;
    static constexpr BYTE kAttrLabelArchive = 0x28;

    std::array<BYTE, 8> name;
    std::array<BYTE, 3> ext;
    BYTE attribute;
    std::uint16_t firstCluster;
    std::uint32_t size;
    // The 32 bytes as they stand, for what no engine reads field by field (a long-name entry).
    std::array<BYTE, kSize> bytes;

    // Reads the entry from 32 bytes.
    static DirEntry Read(const BYTE* bytes);

    BYTE First() const { return name[0]; }
    bool IsDirectory() const { return (attribute & kAttrDirectory) != 0; }
    // The 8 name bytes and the 3 extension bytes as they stand, with their filling spaces.
    CString Name() const;
    CString Extension() const;
};

}  // namespace fat12
