/*
 * Reads a subdirectory cluster by cluster and joins what it got into one buffer that keeps the
 * unread marks. Read follows the FAT links of a live directory and falls back on the neighbouring
 * cluster where no link is known, which the byte tests here must then accept. The FAT is loaded on
 * first need and shared by Read and IsFree. HoldsDirectory serves a caller that must confirm,
 * after the read, that a deleted directory is still the one its entry named.
 */
#include "floppy/DirectoryChain.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace fat12 {
namespace {

// The attribute bits a directory entry can carry: read-only, hidden, system, label, directory,
// archive.
constexpr BYTE kDefinedAttributes = 0x3F;
// A first byte of 0x05 stands for a name that begins with 0xE5.
constexpr BYTE kKanjiLead = 0x05;

// True when a sector that was read holds a never-used slot: a directory ends there.
bool HoldsNeverUsed(const CSectorBuffer& buffer) {
    for (int i = 0; i < buffer.SectorCount(); ++i) {
        // The bytes of an unread sector are filler and cannot prove an end, so the chain goes on
        // past it.
        if (buffer.IsUnread(i)) {
            continue;
        }
        const BYTE* sector = buffer.Data() + static_cast<std::size_t>(i) * kBytesPerSector;
        for (int slot = 0; slot < kBytesPerSector; slot += DirEntry::kSize) {
            if (sector[slot] == DirEntry::kNeverUsed) {
                return true;
            }
        }
    }
    return false;
}

// A single unread sector is enough to refuse a guessed cluster, because nothing else vouches for
// it.
bool WholeClusterReadsAsDirectory(const CSectorBuffer& buffer) {
    for (int i = 0; i < buffer.SectorCount(); ++i) {
        if (buffer.IsUnread(i) ||
            !ReadsAsDirectory(buffer.Data() + static_cast<std::size_t>(i) * kBytesPerSector)) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<CSectorBuffer> Joined(const std::vector<std::unique_ptr<CSectorBuffer>>& parts) {
    int count = 0;
    for (const auto& part : parts) {
        count += part->SectorCount();
    }
    auto joined = std::make_unique<CSectorBuffer>(count);
    // Counted in sectors, so that it serves both the data offset and the unread marks: after two
    // parts of two sectors it is 4, which is byte 2048.
    int at = 0;
    for (const auto& part : parts) {
        std::memcpy(joined->Data() + static_cast<std::size_t>(at) * kBytesPerSector, part->Data(),
                    part->Size());
        for (int i = 0; i < part->SectorCount(); ++i) {
            joined->SetUnread(at + i, part->IsUnread(i));
        }
        at += part->SectorCount();
    }
    return joined;
}

int EntryCluster(const BYTE* slot) {
    // The low byte comes first: 0x34 0x01 gives 0x134, cluster 308.
    return slot[26] | (slot[27] << 8);
}

bool IsDotEntry(const BYTE* slot, const char* eleven) {
    return std::memcmp(slot, eleven, 11) == 0 && (slot[11] & DirEntry::kAttrDirectory) != 0;
}

}  // namespace

bool ReadsAsDirectory(const BYTE* sector) {
    for (int offset = 0; offset < kBytesPerSector; offset += DirEntry::kSize) {
        const BYTE* slot = sector + offset;
        // The slots after a never-used one are still checked, so stray data behind it refuses the
        // sector, while a sector of never-used slots alone passes.
        if (slot[0] == DirEntry::kNeverUsed) {
            continue;
        }
        // This has to come before the name test: a long-name part holds a sequence number and
        // two-byte characters, whose bytes can lie below a space.
        if (slot[11] == DirEntry::kAttrLongName) {
            if (EntryCluster(slot) != 0) {
                return false;
            }
            continue;
        }
        // The attribute test alone would let a sector of spaces through, since 0x20 is the archive
        // bit; the first byte gives it away.
        if ((slot[11] & ~kDefinedAttributes) != 0 || slot[0] == DirEntry::kSpace) {
            return false;
        }
        for (int i = 0; i < 11; ++i) {
            if (slot[i] < DirEntry::kSpace && !(i == 0 && slot[i] == kKanjiLead)) {
                return false;
            }
        }
    }
    return true;
}

bool HoldsDirectory(const CSectorBuffer& buffer, int firstCluster, int parentCluster) {
    if (buffer.Size() < 2 * DirEntry::kSize || buffer.IsUnread(0)) {
        return false;
    }
    const BYTE* bytes = buffer.Data();
    return IsDotEntry(bytes, ".          ") && EntryCluster(bytes) == firstCluster &&
           IsDotEntry(bytes + DirEntry::kSize, "..         ") &&
           EntryCluster(bytes + DirEntry::kSize) == parentCluster;
}

const FatTable* DirectoryReader::Fat() {
    if (!m_fatRead) {
        // Set before the read, so that a FAT that cannot be read is tried once and not again for
        // each directory.
        m_fatRead = true;
        m_fat = FatTable::Read(m_access, FatTable::SectorFallback::Yes);
    }
    return m_fat ? &*m_fat : nullptr;
}

bool DirectoryReader::IsFree(int cluster) {
    // Without a FAT no cluster counts as free, which also keeps deleted directories from being
    // guessed onward.
    const FatTable* fat = Fat();
    return fat != nullptr && fat->IsFree(cluster);
}

DirectoryClusters DirectoryReader::Read(int firstCluster, DirectoryState state,
                                        const std::set<int>& listed) {
    const Layout& layout = m_access.GetLayout();
    const int perCluster = layout.sectorsPerCluster;
    const auto readCluster = [&](int cluster) {
        return m_access.ReadSectors(layout.ClusterToChs(cluster), perCluster, false);
    };
    const auto inData = [&](int cluster) {
        return cluster >= kFirstDataCluster && cluster <= layout.LastDataCluster();
    };

    DirectoryClusters read;
    std::vector<std::unique_ptr<CSectorBuffer>> parts;
    auto part = readCluster(firstCluster);
    if (!part) {
        return read;
    }
    int cluster = firstCluster;
    for (;;) {
        // Noted before its link is looked at, so that a cluster linking to itself is found as a
        // loop.
        read.clusters.push_back(cluster);
        // Tested now because the next line moves the buffer away.
        const bool lastCluster = HoldsNeverUsed(*part);
        parts.push_back(std::move(part));
        // A first cluster outside the data area (damage) has no chain to follow.
        if (lastCluster || !inData(cluster)) {
            break;
        }
        const auto own = [&](int c) {
            return std::find(read.clusters.begin(), read.clusters.end(), c) != read.clusters.end();
        };
        // A deleted directory gets no table here and so goes straight to the guess below.
        const FatTable* fat = state == DirectoryState::Live ? Fat() : nullptr;
        if (fat != nullptr && !fat->IsUnread(cluster)) {
            const unsigned link = fat->NextInChain(cluster);
            // The end mark is tested first: 0xFFF is also outside the data area and would
            // otherwise be reported as LeavesData. A free link, 0, does fall to that test.
            if (link >= kEndOfChain) {
                break;
            }
            const int next = static_cast<int>(link);
            if (!inData(next)) {
                read.end = ChainEnd::LeavesData;
                break;
            }
            if (own(next)) {
                read.end = ChainEnd::Loops;
                break;
            }
            // The set holds linear sectors, not cluster numbers, hence the conversion.
            if (listed.contains(layout.ClusterSector(next))) {
                read.end = ChainEnd::ClusterListed;
                break;
            }
            cluster = next;
            part = readCluster(cluster);
            if (!part) {
                // A cluster of unread sectors takes its place, so that buffer and clusters stay in
                // step and the loss shows in the unread count. The end stays Whole.
                part = std::make_unique<CSectorBuffer>(perCluster);
                for (int i = 0; i < perCluster; ++i) {
                    part->SetUnread(i, true);
                }
                read.clusters.push_back(cluster);
                parts.push_back(std::move(part));
                break;
            }
            continue;
        }
        // The link is not known: a directory is most often written in clusters that follow each
        // other, so the next one is taken if it looks like the rest of this one.
        read.guessed = true;
        const int next = cluster + 1;
        // A live directory's neighbour is refused only when the FAT gives it as free, so with no
        // FAT its contents alone decide. A deleted one's must be known to be free. Once a guess is
        // taken, the next round uses the FAT again if it can give that cluster's link.
        const bool candidate =
            inData(next) && !listed.contains(layout.ClusterSector(next)) &&
            (state == DirectoryState::Live ? !(fat != nullptr && fat->IsFree(next)) : IsFree(next));
        if (!candidate) {
            break;
        }
        part = readCluster(next);
        if (!part || !WholeClusterReadsAsDirectory(*part)) {
            break;
        }
        cluster = next;
    }
    read.buffer = Joined(parts);
    return read;
}

}  // namespace fat12
