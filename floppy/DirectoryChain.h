#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "floppy/FatTable.h"
#include "floppy/SectorAccess.h"

namespace fat12 {

// Where the reading of a subdirectory's clusters stopped.
enum class ChainEnd {
    Whole,          // at the chain's end mark, or after a cluster that holds a never-used slot
    Loops,          // the chain leads back into one of the directory's own clusters
    LeavesData,     // it leads to a free or reserved cluster, or to one outside the data area
    ClusterListed,  // it leads into a cluster that a directory read before holds
};

// A subdirectory as read along its clusters.
struct DirectoryClusters {
    // The sectors of its clusters in the order of the chain; null when the read of the first
    // gave no buffer. A later read that gives none ends the chain, its sectors counted unread.
    std::unique_ptr<CSectorBuffer> buffer;
    std::vector<int> clusters;
    ChainEnd end = ChainEnd::Whole;
    // The FAT could not be read for a link of the chain (or holds none, for a deleted
    // directory): the clusters after it were taken while each read as directory sectors.
    bool guessed = false;
};

// Whether a directory's entry is in use or marked deleted.
enum class DirectoryState { Live, Deleted };

// Reads subdirectories along their chains for one walk or one path search. The FAT is read the
// first time a chain needs it (a sector of the first copy that fails taken from the second, as a
// file's copy reads it) and kept for the rest.
class DirectoryReader {
public:
    explicit DirectoryReader(CSectorAccess& access) : m_access(access) {}

    // Reads the directory whose first cluster is given, one request per cluster of the layout's
    // sectors. The next cluster is read only when the last one holds no never-used slot (after
    // which a directory holds nothing), so a directory of one cluster costs one request. A live
    // directory's next cluster is its FAT link; where the FAT cannot give it, and for a deleted
    // directory (whose chain the FAT no longer holds), the cluster that follows, while it reads
    // as directory sectors (and, for a deleted one, is free). No cluster whose first sector is
    // in listed, and none of the directory's own, is read twice.
    DirectoryClusters Read(int firstCluster, DirectoryState state, const std::set<int>& listed);

    // True when the FAT could be read and gives the cluster as free.
    bool IsFree(int cluster);

private:
    const FatTable* Fat();

    CSectorAccess& m_access;
    bool m_fatRead = false;
    std::optional<FatTable> m_fat;
};

// True when each 32-byte slot of the sector reads as a directory entry: never used, a long-name
// part (whose cluster field is 0), or a name of no control bytes with an attribute of the six
// defined bits. Spaces, as an unread sector holds, are not.
bool ReadsAsDirectory(const BYTE* sector);

// True when the directory's buffer starts as the directory of firstCluster inside the directory
// of parentCluster does: its "." entry names the one and its ".." entry the other (0 for the
// root).
bool HoldsDirectory(const CSectorBuffer& buffer, int firstCluster, int parentCluster);

}  // namespace fat12
