#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A 1.44 MB FAT12 floppy built in code, for tests and the demo image. It knows the layout on its
// own (it does not use the program's FAT12 code), so that the two check each other.
//
//     Fat12Builder disk;
//     auto dir1 = disk.AddDirectory("DIR1");
//     disk.AddFile(dir1, "MYFILE.EXT", Bytes(1000));
//     disk.AddFile("FRAG.TXT", Bytes(1500)).Clusters({40, 45, 41});
//     std::vector<std::uint8_t> image = disk.Image();
//
// Files get clusters when they are added (contiguous, from the lowest cluster not yet handed
// out); the image is laid out when Image() is called, so an entry can be changed afterwards.
// Whatever is not written holds zeros, as on a freshly formatted disk: the rest of a file's last
// sector too, so a file recovered whole is its contents followed by zeros.
class Fat12Builder {
public:
    static constexpr int kSectorBytes = 512;
    static constexpr int kSectors = 2880;
    static constexpr int kDiskBytes = kSectors * kSectorBytes;
    static constexpr int kFirstFatSector = 1;
    static constexpr int kSecondFatSector = 10;
    static constexpr int kFatBytes = 9 * kSectorBytes;
    static constexpr int kRootSector = 19;
    static constexpr int kRootEntries = 224;
    static constexpr int kFirstDataCluster = 2;
    static constexpr int kLastDataCluster = 2848;
    static constexpr unsigned kEndOfChain = 0xFFF;

    enum class Copy { Both, First, Second };

    // One directory entry of the disk (or the root directory, which has none); a light handle
    // into the builder, valid as long as the builder.
    class Entry {
    public:
        // An explicit chain: the clusters in order, the contents written into them sector by
        // sector. A list shorter than the contents ends the chain early. The clusters the
        // builder had handed out go back, for the entries added next.
        Entry& Clusters(std::vector<int> clusters);
        // The FAT value of the chain's last cluster (0xFFF by default): an earlier cluster makes
        // the chain loop, anything else is kept as given.
        Entry& ChainEnd(unsigned value);
        // The size field, when it should differ from the contents.
        Entry& Size(std::uint32_t size);
        // The first-cluster field, when it should differ from the chain's first cluster.
        Entry& FirstCluster(std::uint16_t cluster);
        Entry& Attribute(std::uint8_t attribute);
        // The 11 raw bytes of name and extension, as they stand on the disk.
        Entry& RawName(const std::string& elevenBytes);
        // Marked deleted (0xE5 in the first byte) and its clusters freed, the data left in place.
        Entry& Deleted();

        // The chain as it stands now.
        const std::vector<int>& ClusterList() const;
        // The linear sector of the n-th cluster of the chain.
        int Sector(std::size_t n = 0) const;

    private:
        friend class Fat12Builder;
        Entry(Fat12Builder* builder, int index) : m_builder(builder), m_index(index) {}
        Fat12Builder* m_builder;
        int m_index;  // -1: the root directory
    };

    Fat12Builder();

    Entry Root() { return Entry(this, -1); }

    // A file in the root or in a directory. The name is split at its first "." into up to 8
    // and 3 bytes, filled with spaces; its bytes are kept as given (no upper-casing).
    Entry AddFile(const std::string& name, std::vector<std::uint8_t> contents);
    Entry AddFile(Entry directory, const std::string& name, std::vector<std::uint8_t> contents);
    // A directory of one cluster, with its "." and ".." entries; more clusters when more than
    // 16 entries are put into it.
    Entry AddDirectory(const std::string& name);
    Entry AddDirectory(Entry directory, const std::string& name);
    // Any entry: 11 raw name bytes and an attribute (a volume label: 0x08 or 0x28), no data.
    Entry AddEntry(Entry directory, const std::string& elevenBytes, std::uint8_t attribute);
    // 32 raw bytes as the next entry of a directory (a long-name entry, a never-used gap).
    void AddRawEntry(Entry directory, const std::array<std::uint8_t, 32>& bytes);

    // A FAT entry set after the chains are laid out, in one or both copies.
    void SetFatEntry(int cluster, unsigned value, Copy copy = Copy::Both);
    // Raw bytes put at a byte offset of the disk, last of all.
    void Poke(std::size_t offset, const std::vector<std::uint8_t>& bytes);

    std::vector<std::uint8_t> Image() const;
    // Writes the image to a file; false when that fails.
    bool WriteImage(const std::string& path) const;

    // The linear sector of a cluster.
    static int ClusterSector(int cluster) { return cluster + 31; }
    // The 11 bytes of a name split at its first ".".
    static std::string Name11(const std::string& name);
    // The long-name entries that stand before the entry of the 11 name bytes, in disk order (the
    // last part first), for an ASCII long name; each carries the checksum of those bytes.
    static std::vector<std::array<std::uint8_t, 32>> LongNameEntries(const std::string& longName,
                                                                     const std::string& name11);

private:
    struct Node {
        int parent = -1;
        std::string name11;
        std::uint8_t attribute = 0x20;
        bool directory = false;
        bool deleted = false;
        std::vector<std::uint8_t> contents;
        std::optional<std::uint32_t> size;
        std::optional<std::uint16_t> firstCluster;
        std::vector<int> clusters;
        bool autoClusters = true;  // handed out by the builder, not given by the test
        unsigned chainEnd = kEndOfChain;
        // For a directory: its entries in order, each a node or 32 raw bytes.
        std::vector<int> children;  // >= 0: node index; < 0: -(raw index) - 1
    };
    struct FatSet {
        int cluster;
        unsigned value;
        Copy copy;
    };

    Entry Add(int parent, Node node);
    // Puts a node (>= 0) or a raw entry (< 0) into a directory, growing its chain as needed.
    void AddChild(int parent, int child);
    std::vector<int> Allocate(int count);
    int DirectoryClustersNeeded(const Node& directory) const;
    std::vector<std::uint8_t> DirectoryBytes(int index) const;
    Node& At(int index);
    const Node& At(int index) const;

    std::vector<Node> m_nodes;
    std::vector<int> m_rootChildren;
    std::vector<std::array<std::uint8_t, 32>> m_raw;
    std::vector<FatSet> m_fatSets;
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> m_pokes;
    std::vector<bool> m_handedOut;
    int m_nextFree = kFirstDataCluster;
};

// n bytes that differ from sector to sector and from the seed, so that a sector out of place
// shows; never a run of spaces.
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed = 0);
// Text as bytes.
std::vector<std::uint8_t> TextBytes(const std::string& text);
