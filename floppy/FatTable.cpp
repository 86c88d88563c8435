#include "floppy/FatTable.h"

#include <utility>

namespace fat12 {

FatTable::FatTable(const Layout& layout, std::unique_ptr<CSectorBuffer> copy, bool secondCopyUsed)
    : m_layout(layout), m_copy(std::move(copy)), m_secondCopyUsed(secondCopyUsed) {}

std::optional<FatTable> FatTable::Read(CSectorAccess& access, SectorFallback fallback) {
    const Layout& layout = access.GetLayout();
    const bool withFallback = fallback == SectorFallback::Yes;
    if (auto copy = access.ReadSectors(layout.ToChs(layout.FirstFatSector()), layout.fatSectors,
                                       withFallback)) {
        bool secondUsed = false;
        for (int i = 0; i < copy->SectorCount(); ++i) {
            secondUsed = secondUsed || (copy->FatCopyTried(i) && !copy->IsUnread(i));
        }
        return FatTable(layout, std::move(copy), secondUsed);
    }
    if (!layout.HasSecondFat()) {
        return std::nullopt;
    }
    if (auto copy =
            access.ReadSectors(layout.ToChs(layout.SecondFatSector()), layout.fatSectors, false)) {
        return FatTable(layout, std::move(copy), true);
    }
    return std::nullopt;
}

bool FatTable::IsUnread(int cluster) const {
    if (!EntryInFat(m_layout, cluster)) {
        return false;
    }
    const int j = 3 * cluster / 2;
    return m_copy->IsUnread(j / kBytesPerSector) || m_copy->IsUnread((j + 1) / kBytesPerSector);
}

unsigned FatTable::NextInChain(int cluster) const {
    if (!EntryInFat(m_layout, cluster)) {
        return kEndOfChain;
    }
    if (IsUnread(cluster)) {
        return static_cast<unsigned>(cluster + 1);
    }
    return NextCluster(m_layout, m_copy->Data(), cluster);
}

bool FatTable::IsFree(int cluster) const {
    return EntryInFat(m_layout, cluster) && !IsUnread(cluster) &&
           NextCluster(m_layout, m_copy->Data(), cluster) == 0;
}

}  // namespace fat12
