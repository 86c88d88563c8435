#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "floppy/SectorAccess.h"

namespace fat12 {

// Which FAT copies a table is read from.
enum class FatCopies {
    First,       // the first copy, the second where it fails, as the dialogs read it
    Both,        // the same, and where it breaks a chain, the second copy beside it to compare
                 // and to take that chain from (ReadSecondBeside)
    OnlyFirst,   // the first copy alone
    OnlySecond,  // the second copy alone
};

// One FAT copy as it came back from the disk, with the sectors that could not be read.
class FatTable {
public:
    // How the first copy is read: with each failed sector taken from the second copy, or as it
    // comes.
    enum class SectorFallback { No, Yes };

    // Reads the first copy of the access's layout; when that gives no buffer, the second copy
    // whole (a disk with one copy has none). None when neither gives one. With the fallback, a
    // sector of the first copy that fails is read from the second copy, so that a sector counts
    // as unread only where neither copy could be read. FatCopies::Both reads as First does;
    // OnlyFirst and OnlySecond read that copy as it comes and nothing else (none when it gives no
    // buffer).
    static std::optional<FatTable> Read(CSectorAccess& access, SectorFallback fallback,
                                        FatCopies copies = FatCopies::First);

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

    // Reads the second copy as it comes, beside a table of the first, for DifferingClusters and
    // ForChain; nothing when the table is the second copy's, or the disk has none.
    void ReadSecondBeside(CSectorAccess& access);

    // The data clusters whose entries the two copies read differently, where both were read;
    // none until the second copy is read beside the first.
    std::vector<int> DifferingClusters() const;

    // True when the chain of a file of size bytes from first runs through data clusters only,
    // each once, along read entries, for as many clusters as the size needs.
    bool GivesWhole(int first, std::uint32_t size) const;

    // The table that such a chain is to be followed in: this one, or the second copy read beside
    // it when this one breaks the chain (a link to no data cluster, an entry that could not be
    // read, a loop, an end too early) and the second gives it whole.
    const FatTable& ForChain(int first, std::uint32_t size) const;

    // The layout the table was read with.
    const Layout& GetLayout() const { return m_layout; }

private:
    FatTable(const Layout& layout, std::unique_ptr<CSectorBuffer> copy, bool secondCopyUsed,
             bool isSecondCopy);

    Layout m_layout;
    std::unique_ptr<CSectorBuffer> m_copy;
    bool m_secondCopyUsed;
    bool m_isSecondCopy;  // the table is the second copy's alone
    // The second copy as it came, read beside the first.
    std::shared_ptr<const FatTable> m_second;
};

}  // namespace fat12
