#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fat12 {
class FatTable;
}

// How a deleted file is brought back: its clusters' chain was freed with it, so its data is taken
// from the clusters that are still free, from its first cluster upward, until there are as many
// sectors as its size asks for. Nothing goes below the first cluster and nothing follows a chain.
namespace undelete {

// What the gathering says about how far the result can be trusted.
enum class GatherState {
    // The clusters follow the first cluster without a gap: the layout a floppy gives most files.
    Contiguous,
    // Clusters now used by live files were stepped over: right only if the file was stored
    // around them.
    AroundUsed,
    // The first cluster now belongs to a live file: the start of the file has been overwritten.
    StartUsed,
    // Fewer free clusters than the size asks for between the first cluster and the end of the
    // disk.
    Short,
};

// The word for a state, as quorvane-cli prints it; stable, since scripts read it.
const char* StateWord(GatherState state);

struct Gathering;

// What a gathering that is not contiguous may hold, from which byte of the output, in the words
// quorvane-cli and the wizard both use; empty for a contiguous one.
std::string StateNote(const Gathering& gathering);

struct Gathering {
    // The first cluster of the entry, where the gathering starts.
    int first = 0;
    // The sectors the size asks for (bounded by the data area: a larger size is damage).
    std::uint32_t wanted = 0;
    // The free clusters taken, in ascending order; each gives its sectors to the output, the
    // last of them as many as the size still asks for.
    std::vector<int> clusters;
    int sectorsPerCluster = 1;
    GatherState state = GatherState::Contiguous;

    // The sectors the clusters give the output.
    std::uint32_t GatheredSectors() const;

    // The bytes at the start of the output that come from the first cluster and the clusters
    // right after it, with no gap: beyond them the output may hold other data.
    std::uint32_t FollowingBytes() const;
};

// Gathers for a file whose entry gives this first cluster and size. Only data clusters (2 to the
// layout's last, 2,848 on a 1.44 MB disk) are taken; a cluster whose FAT entry could not be read is
// not known to be free and is not taken. A first cluster outside the data area gathers nothing.
Gathering Gather(const fat12::FatTable& fat, int firstCluster, std::uint32_t size);

}  // namespace undelete
