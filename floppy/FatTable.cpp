/*
 * Reads a FAT copy into one buffer, mending it from the second copy where allowed, and answers
 * questions about single clusters from it. Read is the only way to make a table, so a table has a
 * buffer. The unread marks of that buffer decide whether an entry is decoded or guessed, so they
 * must stay in step with its bytes.
 */
#include "floppy/FatTable.h"

#include <cstring>
#include <utility>

namespace fat12 {

namespace {

// Fills the sectors of the first copy that failed, untried, from the second copy where it reads.
// True when a sector was taken from it.
bool MendFromSecondCopy(CSectorAccess& access, CSectorBuffer& copy) {
    bool untried = false;
    for (int i = 0; i < copy.SectorCount(); ++i) {
        untried = untried || (copy.IsUnread(i) && !copy.FatCopyTried(i));
    }
    // Spares the read of the second copy when it could mend nothing.
    if (!untried) {
        return false;
    }
    const auto second = access.ReadSectors(kSecondFat, kFatSectors, false);
    if (!second) {
        return false;
    }
    bool used = false;
    for (int i = 0; i < copy.SectorCount(); ++i) {
        if (copy.IsUnread(i) && !copy.FatCopyTried(i) && !second->IsUnread(i)) {
            const std::size_t at = static_cast<std::size_t>(i) * kBytesPerSector;
            std::memcpy(copy.Data() + at, second->Data() + at, kBytesPerSector);
            // The mark must go once the bytes are good, or IsUnread would still make the chain
            // guess at these entries.
            copy.SetUnread(i, false);
            used = true;
        }
    }
    return used;
}

}  // namespace

FatTable::FatTable(std::unique_ptr<CSectorBuffer> copy, bool secondCopyUsed)
    : m_copy(std::move(copy)), m_secondCopyUsed(secondCopyUsed) {}

std::optional<FatTable> FatTable::Read(CSectorAccess& access, SectorFallback fallback) {
    const bool withFallback = fallback == SectorFallback::Yes;
    if (auto copy = access.ReadSectors(kFirstFat, kFatSectors, withFallback)) {
        bool secondUsed = false;
        for (int i = 0; i < copy->SectorCount(); ++i) {
            // A sector whose second copy was tried and which is not unread was filled from that
            // copy during the read itself.
            secondUsed = secondUsed || (copy->FatCopyTried(i) && !copy->IsUnread(i));
        }
        if (withFallback && MendFromSecondCopy(access, *copy)) {
            secondUsed = true;
        }
        return FatTable(std::move(copy), secondUsed);
    }
    // Done whatever the fallback setting, as there is no first copy to mend. Sectors that fail
    // here keep their unread marks.
    if (auto copy = access.ReadSectors(kSecondFat, kFatSectors, false)) {
        return FatTable(std::move(copy), true);
    }
    return std::nullopt;
}

bool FatTable::IsUnread(int cluster) const {
    if (!EntryInFat(cluster)) {
        return false;
    }
    const int j = 3 * cluster / 2;
    // An entry can straddle two sectors: that of cluster 341 lies in bytes 511 and 512, so both
    // sectors 0 and 1 must have been read.
    return m_copy->IsUnread(j / kBytesPerSector) || m_copy->IsUnread((j + 1) / kBytesPerSector);
}

unsigned FatTable::NextInChain(int cluster) const {
    if (!EntryInFat(cluster)) {
        return kEndOfChain;
    }
    if (IsUnread(cluster)) {
        // A run of guesses still ends: it climbs by one each time, and cluster 3072 has no entry,
        // which gives kEndOfChain.
        return static_cast<unsigned>(cluster + 1);
    }
    return NextCluster(m_copy->Data(), cluster);
}

bool FatTable::IsFree(int cluster) const {
    return EntryInFat(cluster) && !IsUnread(cluster) && NextCluster(m_copy->Data(), cluster) == 0;
}

}  // namespace fat12
