#pragma once

#include <memory>
#include <optional>

#include "floppy/SectorAccess.h"

namespace fat12 {

// One FAT copy as it came back from the disk, with the sectors that could not be read.
class FatTable {
public:
    // How the first copy is read: with each failed sector taken from the second copy, or as it
    // comes.
    enum class SectorFallback { No, Yes };

    // Reads the first copy of the access's layout; when that gives no buffer, the second copy
    // whole (a disk with one copy has none). None when neither gives one. With the fallback, a
    // sector of the first copy that fails is read from the second copy, so that a sector counts
    // as unread only where neither copy could be read.
    static std::optional<FatTable> Read(CSectorAccess& access, SectorFallback fallback);

    // The next cluster of a chain. An entry that could not be read (one of its two bytes lies in
    // a sector that came back unread) holds what the failed reads left, the spaces of an
    // unreadable sector or worse: the file is taken to go on in the next cluster. A cluster whose
    // entry lies outside the FAT has no successor (kEndOfChain).
    unsigned NextInChain(int cluster) const;

    // True when the cluster's entry was read and is 0. A cluster whose entry lies outside the FAT
    // or could not be read is not known to be free.
    bool IsFree(int cluster) const;

    // True when a byte of the cluster's entry lies in a sector that came back unread.
    bool IsUnread(int cluster) const;

    // True when a sector of the table, or the whole table, came from the second copy.
    bool SecondCopyUsed() const { return m_secondCopyUsed; }

    // The layout the table was read with.
    const Layout& GetLayout() const { return m_layout; }

private:
    FatTable(const Layout& layout, std::unique_ptr<CSectorBuffer> copy, bool secondCopyUsed);

    Layout m_layout;
    std::unique_ptr<CSectorBuffer> m_copy;
    bool m_secondCopyUsed;
};

}  // namespace fat12
