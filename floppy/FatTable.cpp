/*
 * Reads a copy of the FAT and answers questions about cluster chains from it, minding which of its
 * sectors failed. Read builds the table; ReadSecondBeside can then attach the second copy as a
 * nested table, which DifferingClusters and ForChain weigh against the first. Until that has
 * succeeded, the one finds no differences and the other stays with this table.
 */
#include "floppy/FatTable.h"

#include <algorithm>
#include <utility>

namespace fat12 {

FatTable::FatTable(const Layout& layout, std::unique_ptr<CSectorBuffer> copy, bool secondCopyUsed,
                   bool isSecondCopy)
    : m_layout(layout),
      m_copy(std::move(copy)),
      m_secondCopyUsed(secondCopyUsed),
      m_isSecondCopy(isSecondCopy) {}

std::optional<FatTable> FatTable::Read(CSectorAccess& access, SectorFallback fallback,
                                       FatCopies copies) {
    const Layout& layout = access.GetLayout();
    const auto readCopy = [&](int firstSector, bool useFatCopy) {
        return access.ReadSectors(layout.ToChs(firstSector), layout.fatSectors, useFatCopy);
    };
    if (copies == FatCopies::OnlyFirst || copies == FatCopies::OnlySecond) {
        const bool second = copies == FatCopies::OnlySecond;
        if (second && !layout.HasSecondFat()) {
            return std::nullopt;
        }
        if (auto copy =
                readCopy(second ? layout.SecondFatSector() : layout.FirstFatSector(), false)) {
            return FatTable(layout, std::move(copy), false, second);
        }
        return std::nullopt;
    }
    if (auto copy = readCopy(layout.FirstFatSector(), fallback == SectorFallback::Yes)) {
        bool secondUsed = false;
        // A sector that failed in both copies does not set the flag: the second copy was tried for
        // it but gave nothing.
        for (int i = 0; i < copy->SectorCount(); ++i) {
            secondUsed = secondUsed || (copy->FatCopyTried(i) && !copy->IsUnread(i));
        }
        return FatTable(layout, std::move(copy), secondUsed, false);
    }
    if (!layout.HasSecondFat()) {
        return std::nullopt;
    }
    if (auto copy = readCopy(layout.SecondFatSector(), false)) {
        return FatTable(layout, std::move(copy), true, true);
    }
    return std::nullopt;
}

void FatTable::ReadSecondBeside(CSectorAccess& access) {
    // A repeated call does nothing once the second copy is held; after a failed read it tries
    // again.
    if (m_isSecondCopy || m_second || !m_layout.HasSecondFat()) {
        return;
    }
    if (auto second = access.ReadSectors(m_layout.ToChs(m_layout.SecondFatSector()),
                                         m_layout.fatSectors, false)) {
        m_second.reset(new FatTable(m_layout, std::move(second), false, true));
    }
}

std::vector<int> FatTable::DifferingClusters() const {
    std::vector<int> differing;
    if (!m_second) {
        return differing;
    }
    // The FAT can have room for more entries than the disk has clusters, or for fewer; the lower
    // limit serves both cases.
    const int last = std::min(m_layout.LastDataCluster(), m_layout.LastClusterInFat());
    for (int cluster = kFirstDataCluster; cluster <= last; ++cluster) {
        // NextInChain answers cluster + 1 for an unread entry, so without these two tests a failed
        // sector would show up as a run of differences.
        if (!IsUnread(cluster) && !m_second->IsUnread(cluster) &&
            NextInChain(cluster) != m_second->NextInChain(cluster)) {
            differing.push_back(cluster);
        }
    }
    return differing;
}

bool FatTable::GivesWhole(int first, std::uint32_t size) const {
    const auto perCluster = static_cast<std::uint32_t>(m_layout.sectorsPerCluster);
    // With one sector per cluster, 1000 bytes take 2 clusters: first and its successor are
    // checked, and the successor's own entry is not looked at.
    const std::uint32_t clusters = (SectorsOf(m_layout, size) + perCluster - 1) / perCluster;
    if (clusters == 0) {
        return true;
    }
    std::vector<bool> seen(static_cast<std::size_t>(m_layout.LastDataCluster()) + 1, false);
    int cluster = first;
    for (std::uint32_t n = 1;; ++n) {
        // An end mark is greater than the last data cluster, so a chain that ends too early fails
        // here too. The range must be tested before seen is indexed.
        if (cluster < kFirstDataCluster || cluster > m_layout.LastDataCluster() ||
            seen[static_cast<std::size_t>(cluster)]) {
            return false;
        }
        if (n >= clusters) {
            return true;
        }
        if (IsUnread(cluster)) {
            return false;
        }
        seen[static_cast<std::size_t>(cluster)] = true;
        cluster = static_cast<int>(NextInChain(cluster));
    }
}

const FatTable& FatTable::ForChain(int first, std::uint32_t size) const {
    // When both copies break the chain, this table stays the choice. The result refers to this
    // table or to one it holds, so it must not be used after this table is gone.
    if (m_second && !GivesWhole(first, size) && m_second->GivesWhole(first, size)) {
        return *m_second;
    }
    return *this;
}

bool FatTable::IsUnread(int cluster) const {
    if (!EntryInFat(m_layout, cluster)) {
        return false;
    }
    // An entry's two bytes can lie in different sectors: those of cluster 341 are bytes 511 and
    // 512, so a failure of either sector spoils it.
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
