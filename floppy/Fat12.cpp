/*
 * Does the arithmetic of the fixed floppy layout: sector addresses to and from linear numbers,
 * clusters to sectors, and the unpacking of 12-bit FAT entries and 32-byte directory entries. The
 * functions keep no state and read no disk; they work on numbers and on bytes that the caller has
 * already read.
 */
#include "floppy/Fat12.h"

#include <algorithm>

namespace fat12 {

// Cluster 3071 ends at byte 4606 + 1 = 4607, the last of a FAT copy; cluster 3072 would start at
// 4608, outside it.
static_assert(3 * kLastClusterInFat / 2 + 1 == kFatBytes - 1);
static_assert(3 * (kLastClusterInFat + 1) / 2 + 1 >= kFatBytes);

namespace {
// Cluster N lies at linear sector N + 31: cluster 2 is the first sector after the root directory.
constexpr int kClusterToLinear = 31;
constexpr unsigned kEntryMask = 0xFFF;
}  // namespace

std::uint32_t SectorsOf(std::uint32_t size) {
    constexpr std::uint32_t bytes = kBytesPerSector;
    constexpr std::uint32_t dataSectors = kLastDataCluster - kFirstDataCluster + 1;
    // The remainder is tested instead of adding 511 first, which could overflow for sizes near the
    // 32-bit limit. A size of 513 gives 1 + 1 = 2 sectors, and the cap is 2847.
    return std::min(size / bytes + (size % bytes != 0 ? 1 : 0), dataSectors);
}

int LinearSector(int head, int sector, int cylinder) {
    // Sectors count from 1 and linear numbers from 0, hence the - 1: head 1, sector 2, cylinder 0
    // gives 18 + 2 - 1 = 19.
    return (cylinder * kHeads + head) * kSectorsPerTrack + sector - 1;
}

Chs ClusterToChs(int cluster) {
    // Cluster 2 gives linear 33, which is head 1, sector 16, cylinder 0.
    const int linear = cluster + kClusterToLinear;
    return Chs{(linear / kSectorsPerTrack) % kHeads, linear % kSectorsPerTrack + 1,
               linear / (kSectorsPerTrack * kHeads)};
}

Chs NextChs(Chs a) {
    ++a.sector;
    if (a.sector > kSectorsPerTrack) {
        a.sector = 1;
        ++a.head;
        if (a.head == kHeads) {
            a.head = 0;
            ++a.cylinder;
        }
    }
    return a;
}

bool EntryInFat(int cluster) {
    return cluster >= 0 && cluster <= kLastClusterInFat;
}

unsigned NextCluster(const BYTE* fat, int cluster) {
    if (!EntryInFat(cluster)) {
        return kEntryMask;
    }
    const int i = 3 * cluster / 2;
    const unsigned v = fat[i] + 256u * fat[i + 1];
    // Two entries share three bytes: an even cluster has the low 12 bits of its pair, an odd one
    // the high 12. With bytes 3 to 5 as 03 40 00, cluster 2 gives 0x003 and cluster 3 gives 0x004.
    return (cluster % 2 != 0) ? v >> 4 : v & kEntryMask;
}

DirEntry DirEntry::Read(const BYTE* bytes) {
    DirEntry entry{};
    for (std::size_t i = 0; i < entry.bytes.size(); ++i) {
        entry.bytes[i] = bytes[i];
    }
    for (std::size_t i = 0; i < entry.name.size(); ++i) {
        entry.name[i] = bytes[i];
    }
    for (std::size_t i = 0; i < entry.ext.size(); ++i) {
        entry.ext[i] = bytes[8 + i];
    }
    entry.attribute = bytes[11];
    entry.firstCluster = static_cast<std::uint16_t>(bytes[26] | (bytes[27] << 8));
    // Widened before the shifts, so that a top byte of 0x80 or more does not run into the sign bit
    // of an int.
    entry.size = static_cast<std::uint32_t>(bytes[28]) |
                 (static_cast<std::uint32_t>(bytes[29]) << 8) |
                 (static_cast<std::uint32_t>(bytes[30]) << 16) |
                 (static_cast<std::uint32_t>(bytes[31]) << 24);
    return entry;
}

CString DirEntry::Name() const {
    return CString(name.begin(), name.end());
}

CString DirEntry::Extension() const {
    return CString(ext.begin(), ext.end());
}

}  // namespace fat12
