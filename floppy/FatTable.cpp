#include "floppy/FatTable.h"

#include <utility>

namespace fat12 {

FatTable::FatTable(std::unique_ptr<CSectorBuffer> copy) : m_copy(std::move(copy)) {}

std::optional<FatTable> FatTable::Read(CSectorAccess& access, SectorFallback fallback) {
    auto copy = access.ReadSectors(kFirstFat, kFatSectors, fallback == SectorFallback::Yes);
    if (!copy) {
        copy = access.ReadSectors(kSecondFat, kFatSectors, false);
    }
    if (!copy) {
        return std::nullopt;
    }
    return FatTable(std::move(copy));
}

bool FatTable::IsUnread(int cluster) const {
    if (!EntryInFat(cluster)) {
        return false;
    }
    const int j = 3 * cluster / 2;
    return m_copy->IsUnread(j / kBytesPerSector) || m_copy->IsUnread((j + 1) / kBytesPerSector);
}

unsigned FatTable::NextInChain(int cluster) const {
    if (!EntryInFat(cluster)) {
        return kEndOfChain;
    }
    if (IsUnread(cluster)) {
        return static_cast<unsigned>(cluster + 1);
    }
    return NextCluster(m_copy->Data(), cluster);
}

bool FatTable::IsFree(int cluster) const {
    return EntryInFat(cluster) && !IsUnread(cluster) && NextCluster(m_copy->Data(), cluster) == 0;
}

}  // namespace fat12
