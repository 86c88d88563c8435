/*
 * Chooses the clusters a deleted file is rebuilt from and words how far they can be relied on.
 * Gather walks the FAT upward and sets the state, and the two counting methods derive sizes from
 * the clusters it took. StateNote turns those sizes into byte positions in the output.
 */
#include "undelete/Gathering.h"

#include "floppy/Fat12.h"
#include "floppy/FatTable.h"

#include <algorithm>
#include <string>

namespace undelete {

namespace {

constexpr std::uint32_t kSectorBytes = fat12::kBytesPerSector;

}  // namespace

const char* StateWord(GatherState state) {
    switch (state) {
        case GatherState::Contiguous:
            return "contiguous";
        case GatherState::AroundUsed:
            return "around-used";
        case GatherState::StartUsed:
            return "start-used";
        case GatherState::Short:
            return "short";
    }
    return "";
}

std::string StateNote(const Gathering& gathering) {
    const std::string following = std::to_string(gathering.FollowingBytes());
    switch (gathering.state) {
        case GatherState::Contiguous:
            break;
        case GatherState::AroundUsed:
            return "clusters now used by live files were stepped over; from byte " + following +
                   " the output may hold other data";
        case GatherState::StartUsed:
            return "the first cluster now belongs to a live file; from byte 0 the output may hold "
                   "other data";
        // With one sector per cluster, first 10, wanted 5 and clusters 10, 12 and 13, the output
        // ends at byte 1536 and is in doubt from byte 512. With 10, 11 and 12 both positions are
        // 1536, and the second clause is dropped.
        case GatherState::Short: {
            const std::uint32_t gathered = gathering.GatheredSectors();
            const std::string end = std::to_string(gathered * kSectorBytes);
            std::string what = "only " + std::to_string(gathered) + " of " +
                               std::to_string(gathering.wanted) +
                               " sectors could be gathered; the output ends at byte " + end;
            if (following != end) {
                what += ", and from byte " + following + " it may hold other data";
            }
            return what;
        }
    }
    return std::string();
}

// The cap trims the last cluster: 3 clusters of 2 sectors for a wanted 5 give 5, not 6.
std::uint32_t Gathering::GatheredSectors() const {
    const auto perCluster = static_cast<std::uint32_t>(sectorsPerCluster);
    return std::min(static_cast<std::uint32_t>(clusters.size()) * perCluster, wanted);
}

std::uint32_t Gathering::FollowingBytes() const {
    std::uint32_t following = 0;
    // Clusters 10, 11 and 13 from first 10 stop the count at 2. If the first cluster was not
    // taken, the count is 0.
    while (following < clusters.size() &&
           clusters[following] == first + static_cast<int>(following)) {
        ++following;
    }
    const auto perCluster = static_cast<std::uint32_t>(sectorsPerCluster);
    return std::min(following * perCluster, GatheredSectors()) * kSectorBytes;
}

Gathering Gather(const fat12::FatTable& fat, int firstCluster, std::uint32_t size) {
    const fat12::Layout& layout = fat.GetLayout();
    const int last = layout.LastDataCluster();
    Gathering gathering;
    gathering.first = firstCluster;
    gathering.wanted = fat12::SectorsOf(layout, size);
    gathering.sectorsPerCluster = layout.sectorsPerCluster;
    // Outside the data area the loop never runs, so the FAT is not asked about such a cluster; the
    // state is then Short if any sectors are wanted.
    const bool inDataArea = firstCluster >= fat12::kFirstDataCluster && firstCluster <= last;
    bool stepped = false;
    for (int cluster = firstCluster;
         inDataArea && cluster <= last && gathering.GatheredSectors() < gathering.wanted;
         ++cluster) {
        if (fat.IsFree(cluster)) {
            gathering.clusters.push_back(cluster);
        } else {
            stepped = true;
        }
    }
    // The order matters. Past the Short test, a wanted above 0 means clusters is not empty, so
    // front() is valid. A used first cluster also sets stepped, so StartUsed has to be tested
    // before AroundUsed.
    if (gathering.GatheredSectors() < gathering.wanted) {
        gathering.state = GatherState::Short;
    } else if (gathering.wanted > 0 && gathering.clusters.front() != firstCluster) {
        gathering.state = GatherState::StartUsed;
    } else if (stepped) {
        gathering.state = GatherState::AroundUsed;
    }
    return gathering;
}

}  // namespace undelete
