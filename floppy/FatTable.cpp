#include "floppy/FatTable.h"

#include <cstring>
#include <utility>

namespace fat12 {

namespace {

// Fills the sectors of the first copy that failed, untried, from the second copy where it reads.
// True when a sector was taken from it.
bool MendFromSecondCopy(CSectorAccess& access, CSectorBuffer& copy) {
    const Layout& layout = access.GetLayout();
    bool untried = false;
    for (int i = 0; i < copy.SectorCount(); ++i) {
        untried = untried || (copy.IsUnread(i) && !copy.FatCopyTried(i));
    }
    if (!untried || !layout.HasSecondFat()) {
        return false;
    }
    const auto second =
        access.ReadSectors(layout.ToChs(layout.SecondFatSector()), layout.fatSectors, false);
    if (!second) {
        return false;
    }
    bool used = false;
    for (int i = 0; i < copy.SectorCount(); ++i) {
        if (copy.IsUnread(i) && !copy.FatCopyTried(i) && !second->IsUnread(i)) {
            const std::size_t at = static_cast<std::size_t>(i) * kBytesPerSector;
            std::memcpy(copy.Data() + at, second->Data() + at, kBytesPerSector);
            copy.SetUnread(i, false);
            used = true;
        }
    }
    return used;
}

}  // namespace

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
        if (withFallback && MendFromSecondCopy(access, *copy)) {
            secondUsed = true;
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
