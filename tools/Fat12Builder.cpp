/*
 * Builds a floppy image in two stages: calls first record a model of the disk, and Image() then
 * turns that model into bytes. The model is a list of nodes, with child lists that refer to nodes
 * or raw entries by number, plus queued FAT changes and raw patches. Clusters are handed out while
 * entries are added, so the order of the calls decides where data lands. An Entry holds only the
 * builder and a node index, so it stays usable while the node list grows. An impossible request
 * ends the process through Misuse.
 */
#include "tools/Fat12Builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

constexpr int kEntryBytes = 32;
// 512 / 32 = 16 entries, which is also what one directory cluster holds, since a cluster is one
// sector.
constexpr int kEntriesPerSector = Fat12Builder::kSectorBytes / kEntryBytes;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kDeletedMark = 0xE5;
// 12:00:00 on 1 January 2001, so that tools show an ordinary date.
constexpr std::uint16_t kTime = 12 << 11;
// Years since 1980 from bit 9, month from bit 5, day in the low bits: 21, 1, 1 gives 0x2A21.
constexpr std::uint16_t kDate = ((2001 - 1980) << 9) | (1 << 5) | 1;

// A mistake in a test's picture of the disk: say so and stop, rather than build another disk.
[[noreturn]] void Misuse(const std::string& why) {
    std::fprintf(stderr, "Fat12Builder: %s\n", why.c_str());
    // Since this never returns, code after a failed check can rely on the condition that was
    // tested.
    std::abort();
}

// Low byte first whatever the host's byte order: 2880 (0x0B40) is stored as 40 0B.
void Put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// An entry touches two bytes, so both must lie in the 4608-byte table. Cluster 3071 is the last
// that fits (bytes 4606 and 4607), well past the last data cluster, so entries without a sector
// behind them can be set too.
bool EntryInFat(int cluster) {
    return cluster >= 0 && 3 * cluster / 2 + 1 < Fat12Builder::kFatBytes;
}

// Two 12-bit entries share three bytes, so the neighbour's half of the middle byte must be kept.
// With 0xABC in both clusters 2 and 3, bytes 3 to 5 become BC CA AB. The caller checks EntryInFat
// first.
void PutFatEntry(std::uint8_t* fat, int cluster, unsigned value) {
    std::uint8_t* p = fat + 3 * cluster / 2;
    value &= 0xFFF;
    if (cluster % 2 == 0) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>((p[1] & 0xF0) | (value >> 8));
    } else {
        p[0] = static_cast<std::uint8_t>((p[0] & 0x0F) | ((value & 0x0F) << 4));
        p[1] = static_cast<std::uint8_t>(value >> 4);
    }
}

// Chains may name clusters outside this range, so this is asked before indexing m_handedOut or
// writing a sector. Cluster 2848 maps to sector 2879, the last on the disk.
bool IsDataCluster(int cluster) {
    return cluster >= Fat12Builder::kFirstDataCluster && cluster <= Fat12Builder::kLastDataCluster;
}

// Expects a zeroed sector, as the fields not set here must read as zero. The numbers have to agree
// with the class constants: 1 reserved sector and 2 FATs of 9 put the root at sector 19, and its
// 224 entries fill 14 sectors, so cluster 2 starts at sector 33.
void BootSector(std::uint8_t* boot) {
    // The jump EB 3C lands on byte 2 + 0x3C = 62, where the boot code is put.
    const std::uint8_t head[] = {0xEB, 0x3C, 0x90, 'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E'};
    std::copy(std::begin(head), std::end(head), boot);
    Put16(boot + 11, Fat12Builder::kSectorBytes);
    boot[13] = 1;         // sectors per cluster
    Put16(boot + 14, 1);  // reserved sectors
    boot[16] = 2;         // FAT copies
    Put16(boot + 17, Fat12Builder::kRootEntries);
    Put16(boot + 19, Fat12Builder::kSectors);
    boot[21] = 0xF0;       // media
    Put16(boot + 22, 9);   // sectors per FAT
    Put16(boot + 24, 18);  // sectors per track
    Put16(boot + 26, 2);   // heads
    boot[38] = 0x29;       // extended boot signature
    Put32(boot + 39, 0x20010101);
    // 11 bytes of label and 8 of file system type, ending at byte 61 just before the boot code.
    const std::string label = "NO NAME    FAT12   ";
    std::copy(label.begin(), label.end(), boot + 43);
    // No system on this disk: the boot code only halts.
    boot[62] = 0xF4;
    // Jumps back three bytes from 65 to the halt at 62, so an interrupt that wakes the processor
    // does not run it into the zeros behind.
    boot[63] = 0xEB;
    boot[64] = 0xFD;
    boot[510] = 0x55;
    boot[511] = 0xAA;
}

// Needs a zeroed 32-byte slot, because bytes 12, 13, 20 and 21 are not written, and a name of
// exactly 11 bytes, because the attribute follows directly.
void DirEntryBytes(std::uint8_t* p, const std::string& name11, std::uint8_t attribute,
                   unsigned firstCluster, std::uint32_t size) {
    std::copy(name11.begin(), name11.end(), p);
    p[11] = attribute;
    Put16(p + 14, kTime);
    Put16(p + 16, kDate);
    Put16(p + 18, kDate);
    Put16(p + 22, kTime);
    Put16(p + 24, kDate);
    Put16(p + 26, firstCluster);
    Put32(p + 28, size);
}

}  // namespace

// Indexed by cluster number itself, hence the extra slot; 0 and 1 are never handed out.
Fat12Builder::Fat12Builder() : m_handedOut(kLastDataCluster + 1, false) {}

std::vector<std::array<std::uint8_t, 32>> Fat12Builder::LongNameEntries(const std::string& longName,
                                                                        const std::string& name11) {
    std::uint8_t checksum = 0;
    for (const char ch : name11) {
        // Rotates the sum right by one bit, then adds the next byte, keeping 8 bits. It ties the
        // long name to these exact 11 bytes, so pass the name as the short entry stores it.
        checksum = static_cast<std::uint8_t>(((checksum & 1) << 7) + (checksum >> 1) +
                                             static_cast<std::uint8_t>(ch));
    }
    // 13 characters a part: the name, a 0x0000 after it unless it fills the last part, then
    // 0xFFFF.
    const std::size_t parts = (longName.size() + 12) / 13;
    // Where the 13 two-byte characters sit; the gaps hold the attribute, type, checksum and a
    // cluster field that stays zero.
    static constexpr int kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    std::vector<std::array<std::uint8_t, 32>> entries;
    // Counts down because the last part comes first on disk, marked with 0x40. A 20-character name
    // makes 2 parts: 0x42 with 7 characters, the 0x0000 and five 0xFFFF, then 0x01 with the first
    // 13. An empty name gives no entries.
    for (std::size_t part = parts; part >= 1; --part) {
        std::array<std::uint8_t, 32> e{};
        e[0] = static_cast<std::uint8_t>(part | (part == parts ? 0x40 : 0));
        e[11] = 0x0F;
        e[13] = checksum;
        for (int i = 0; i < 13; ++i) {
            const std::size_t at = (part - 1) * 13 + static_cast<std::size_t>(i);
            // The cast to an unsigned byte keeps a char above 0x7F from being sign-extended into
            // the high byte.
            const unsigned ch = at < longName.size()    ? static_cast<std::uint8_t>(longName[at])
                                : at == longName.size() ? 0x0000u
                                                        : 0xFFFFu;
            e[static_cast<std::size_t>(kOffsets[i])] = static_cast<std::uint8_t>(ch & 0xFF);
            e[static_cast<std::size_t>(kOffsets[i]) + 1] = static_cast<std::uint8_t>(ch >> 8);
        }
        entries.push_back(e);
    }
    return entries;
}

// "FRAG.TXT" becomes "FRAG    TXT". Without a dot the extension is three spaces; any later dot
// stays in the extension and counts towards its 3 bytes.
std::string Fat12Builder::Name11(const std::string& name) {
    const std::size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.size() > 8 || ext.size() > 3) {
        Misuse("the name " + name + " is not 8.3; give its 11 bytes with RawName");
    }
    base.resize(8, ' ');
    ext.resize(3, ' ');
    return base + ext;
}

// The reference points into m_nodes, so it must not be held across an Add, which may move the
// nodes.
Fat12Builder::Node& Fat12Builder::At(int index) {
    if (index < 0) {
        Misuse("the root directory has no entry of its own");
    }
    return m_nodes[static_cast<std::size_t>(index)];
}

const Fat12Builder::Node& Fat12Builder::At(int index) const {
    return const_cast<Fat12Builder*>(this)->At(index);
}

// Everything below m_nextFree is already handed out, so the search only moves forward. It skips
// clusters claimed by explicit chains, so a result can have gaps. A count of zero or less gives an
// empty list, even on a full disk.
std::vector<int> Fat12Builder::Allocate(int count) {
    std::vector<int> clusters;
    while (static_cast<int>(clusters.size()) < count) {
        if (m_nextFree > kLastDataCluster) {
            Misuse("the disk is full");
        }
        if (!m_handedOut[static_cast<std::size_t>(m_nextFree)]) {
            m_handedOut[static_cast<std::size_t>(m_nextFree)] = true;
            clusters.push_back(m_nextFree);
        }
        ++m_nextFree;
    }
    return clusters;
}

// The 2 stands for "." and "..": 14 children still fit one cluster, while 15 make 17 entries and
// need two.
int Fat12Builder::DirectoryClustersNeeded(const Node& directory) const {
    const int entries = 2 + static_cast<int>(directory.children.size());
    return std::max(1, (entries + kEntriesPerSector - 1) / kEntriesPerSector);
}

void Fat12Builder::AddChild(int parent, int child) {
    if (parent < 0) {
        // The root has a fixed area and no chain to grow; one more entry would run into the first
        // data cluster.
        if (m_rootChildren.size() >= kRootEntries) {
            Misuse("the root directory holds 224 entries");
        }
        m_rootChildren.push_back(child);
        return;
    }
    Node& dir = At(parent);
    if (!dir.directory) {
        Misuse(dir.name11 + " is not a directory");
    }
    dir.children.push_back(child);
    // A chain given by the test keeps its length; entries that do not fit it are left out of the
    // image.
    if (!dir.autoClusters) {
        return;
    }
    // The new child is already in the list, so it is counted here.
    const int missing = DirectoryClustersNeeded(dir) - static_cast<int>(dir.clusters.size());
    for (int cluster : Allocate(missing)) {
        At(parent).clusters.push_back(cluster);
    }
}

// The node must be in m_nodes before AddChild stores its index. Nodes are never removed, so the
// index stays valid.
Fat12Builder::Entry Fat12Builder::Add(int parent, Node node) {
    node.parent = parent;
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.push_back(std::move(node));
    AddChild(parent, index);
    return Entry(this, index);
}

Fat12Builder::Entry Fat12Builder::AddFile(const std::string& name,
                                          std::vector<std::uint8_t> contents) {
    return AddFile(Root(), name, std::move(contents));
}

Fat12Builder::Entry Fat12Builder::AddFile(Entry directory, const std::string& name,
                                          std::vector<std::uint8_t> contents) {
    Node node;
    node.name11 = Name11(name);
    // Counted before the contents are moved away. 1000 bytes take 2 clusters; an empty file takes
    // none and gets first cluster 0.
    const int sectors = static_cast<int>((contents.size() + kSectorBytes - 1) / kSectorBytes);
    node.contents = std::move(contents);
    // Taken before Add, so when this file also makes its directory grow, the directory's new
    // cluster comes after the file's.
    node.clusters = Allocate(sectors);
    return Add(directory.m_index, std::move(node));
}

Fat12Builder::Entry Fat12Builder::AddDirectory(const std::string& name) {
    return AddDirectory(Root(), name);
}

Fat12Builder::Entry Fat12Builder::AddDirectory(Entry directory, const std::string& name) {
    Node node;
    node.name11 = Name11(name);
    node.attribute = kAttrDirectory;
    node.directory = true;
    node.clusters = Allocate(1);
    return Add(directory.m_index, std::move(node));
}

// The attribute alone does not make the node a directory: even with 0x10, adding children to it is
// a misuse.
Fat12Builder::Entry Fat12Builder::AddEntry(Entry directory, const std::string& elevenBytes,
                                           std::uint8_t attribute) {
    Node node;
    node.attribute = attribute;
    Entry entry = Add(directory.m_index, std::move(node));
    entry.RawName(elevenBytes);
    return entry;
}

void Fat12Builder::AddRawEntry(Entry directory, const std::array<std::uint8_t, 32>& bytes) {
    m_raw.push_back(bytes);
    // The size after the push gives -1 for the first raw entry, -2 for the second, so 0 stays free
    // for the first node.
    AddChild(directory.m_index, -static_cast<int>(m_raw.size()));
}

Fat12Builder::Entry& Fat12Builder::Entry::Clusters(std::vector<int> clusters) {
    Node& node = m_builder->At(m_index);
    // Only clusters the builder chose go back; a second call does not release those of an earlier
    // explicit list. After 2, 3, 4 are replaced by 40, 45, 41, the next file starts at 2 again.
    if (node.autoClusters) {
        for (int cluster : node.clusters) {
            m_builder->m_handedOut[static_cast<std::size_t>(cluster)] = false;
            m_builder->m_nextFree = std::min(m_builder->m_nextFree, cluster);
        }
    }
    node.autoClusters = false;
    // Marked after the release, so a cluster in both the old and the new list ends up taken.
    // Values outside the data area stay in the chain but have no slot to mark.
    for (int cluster : clusters) {
        if (IsDataCluster(cluster)) {
            m_builder->m_handedOut[static_cast<std::size_t>(cluster)] = true;
        }
    }
    node.clusters = std::move(clusters);
    return *this;
}

// Only the low 12 bits reach the FAT, and an empty chain has no entry to put them in.
Fat12Builder::Entry& Fat12Builder::Entry::ChainEnd(unsigned value) {
    m_builder->At(m_index).chainEnd = value;
    return *this;
}

Fat12Builder::Entry& Fat12Builder::Entry::Size(std::uint32_t size) {
    // Held as an optional, so an explicit 0 differs from no override.
    m_builder->At(m_index).size = size;
    return *this;
}

Fat12Builder::Entry& Fat12Builder::Entry::FirstCluster(std::uint16_t cluster) {
    m_builder->At(m_index).firstCluster = cluster;
    return *this;
}

Fat12Builder::Entry& Fat12Builder::Entry::Attribute(std::uint8_t attribute) {
    m_builder->At(m_index).attribute = attribute;
    return *this;
}

Fat12Builder::Entry& Fat12Builder::Entry::RawName(const std::string& elevenBytes) {
    if (elevenBytes.size() != 11) {
        Misuse("a raw name has 11 bytes: " + elevenBytes);
    }
    m_builder->At(m_index).name11 = elevenBytes;
    return *this;
}

// Sets a flag that takes effect in Image(). The clusters stay handed out, so automatic allocation
// does not reuse them, and ClusterList and Sector still tell where the data lies. Children of a
// deleted directory are not marked themselves.
Fat12Builder::Entry& Fat12Builder::Entry::Deleted() {
    m_builder->At(m_index).deleted = true;
    return *this;
}

// The reference is good only until another entry is added to the builder.
const std::vector<int>& Fat12Builder::Entry::ClusterList() const {
    return m_builder->At(m_index).clusters;
}

int Fat12Builder::Entry::Sector(std::size_t n) const {
    const std::vector<int>& clusters = ClusterList();
    if (n >= clusters.size()) {
        Misuse("the chain of " + m_builder->At(m_index).name11 + " is shorter");
    }
    return ClusterSector(clusters[n]);
}

// Queued and applied in call order, so the last value for a cluster wins. Clusters 0 and 1 are
// accepted, which lets a test change the media entries.
void Fat12Builder::SetFatEntry(int cluster, unsigned value, Copy copy) {
    if (!EntryInFat(cluster)) {
        Misuse("the entry of cluster " + std::to_string(cluster) + " lies outside the FAT");
    }
    m_fatSets.push_back({cluster, value, copy});
}

void Fat12Builder::Poke(std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    if (offset + bytes.size() > kDiskBytes) {
        Misuse("raw bytes beyond the disk");
    }
    m_pokes.emplace_back(offset, bytes);
}

// Returns just the entries in use, 32 bytes each; the zeros already on the disk behind them end
// the directory. An index of -1 means the root, which has no dot entries.
std::vector<std::uint8_t> Fat12Builder::DirectoryBytes(int index) const {
    const std::vector<int>& children = index < 0 ? m_rootChildren : At(index).children;
    std::vector<std::uint8_t> bytes;
    auto append = [&bytes]() {
        // Growing may move the buffer, so the returned pointer is good only until the next append.
        // The zero fill is what DirEntryBytes relies on.
        bytes.resize(bytes.size() + kEntryBytes, 0);
        return bytes.data() + bytes.size() - kEntryBytes;
    };
    if (index >= 0) {
        const Node& self = At(index);
        const unsigned own = self.clusters.empty() ? 0u : static_cast<unsigned>(self.clusters[0]);
        // A parent in the root is written as cluster 0, the FAT convention. Both dot entries use
        // the real chains and ignore a FirstCluster override.
        const unsigned parent = self.parent < 0 || At(self.parent).clusters.empty()
                                    ? 0u
                                    : static_cast<unsigned>(At(self.parent).clusters[0]);
        DirEntryBytes(append(), ".          ", kAttrDirectory, own, 0);
        DirEntryBytes(append(), "..         ", kAttrDirectory, parent, 0);
    }
    for (int child : children) {
        std::uint8_t* p = append();
        if (child < 0) {
            const auto& raw = m_raw[static_cast<std::size_t>(-child - 1)];
            std::copy(raw.begin(), raw.end(), p);
            continue;
        }
        const Node& node = At(child);
        const unsigned first = node.firstCluster       ? *node.firstCluster
                               : node.clusters.empty() ? 0u
                                                       : static_cast<unsigned>(node.clusters[0]);
        const std::uint32_t size =
            node.size ? *node.size
                      : (node.directory ? 0u : static_cast<std::uint32_t>(node.contents.size()));
        DirEntryBytes(p, node.name11, node.attribute, first, size);
        if (node.deleted) {
            // Overwrites only the image byte; the node keeps its original first character.
            p[0] = kDeletedMark;
        }
    }
    return bytes;
}

// Changes nothing in the builder, so it can be called again after further edits.
std::vector<std::uint8_t> Fat12Builder::Image() const {
    std::vector<std::uint8_t> disk(kDiskBytes, 0);
    BootSector(disk.data());
    std::uint8_t* firstFat = disk.data() + kFirstFatSector * kSectorBytes;
    std::uint8_t* secondFat = disk.data() + kSecondFatSector * kSectorBytes;
    // Read as 12-bit entries, these are 0xFF0 for cluster 0 and 0xFFF for cluster 1.
    const std::uint8_t media[] = {0xF0, 0xFF, 0xFF};
    std::copy(std::begin(media), std::end(media), firstFat);

    auto writeData = [&disk](int cluster, const std::uint8_t* from, std::size_t bytes) {
        if (IsDataCluster(cluster)) {
            std::copy(
                from, from + bytes,
                disk.begin() + static_cast<std::ptrdiff_t>(ClusterSector(cluster)) * kSectorBytes);
        }
    };
    // Data and links are handled separately. For 1500 bytes in 40, 45, 41 the sectors get 512, 512
    // and 476 bytes, and the FAT gets 40 to 45, 45 to 41, 41 to end. Clusters beyond the data are
    // linked but not written; data beyond the chain is dropped.
    auto writeChain = [&](const std::vector<int>& clusters, const std::vector<std::uint8_t>& data,
                          unsigned end, bool freed) {
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            const std::size_t from = i * kSectorBytes;
            if (from < data.size()) {
                writeData(clusters[i], data.data() + from,
                          std::min<std::size_t>(kSectorBytes, data.size() - from));
            }
            if (EntryInFat(clusters[i])) {
                const unsigned next =
                    i + 1 < clusters.size() ? static_cast<unsigned>(clusters[i + 1]) : end;
                PutFatEntry(firstFat, clusters[i], freed ? 0u : next);
            }
        }
    };

    // The root first, then every node: a deleted node's clusters are freed in the FAT, and a
    // chain laid out later wins where two share a cluster.
    std::vector<std::uint8_t> root = DirectoryBytes(-1);
    std::copy(root.begin(), root.end(), disk.begin() + kRootSector * kSectorBytes);
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        const std::vector<std::uint8_t> data =
            node.directory ? DirectoryBytes(static_cast<int>(i)) : node.contents;
        writeChain(node.clusters, data, node.chainEnd, node.deleted);
    }
    // Chains go into the first copy only, so this must precede the queued sets, which can make the
    // two copies differ.
    std::copy(firstFat, firstFat + kFatBytes, secondFat);
    for (const FatSet& set : m_fatSets) {
        if (set.copy != Copy::Second) {
            PutFatEntry(firstFat, set.cluster, set.value);
        }
        if (set.copy != Copy::First) {
            PutFatEntry(secondFat, set.cluster, set.value);
        }
    }
    // Applied after everything else, so a patch can override any byte, the boot sector and both
    // FATs included.
    for (const auto& [offset, bytes] : m_pokes) {
        std::copy(bytes.begin(), bytes.end(), disk.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return disk;
}

bool Fat12Builder::WriteImage(const std::string& path) const {
    const std::vector<std::uint8_t> image = Image();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // tested next. A failed open shows there as well.
    out.close();
    return static_cast<bool>(out);
}

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t sector = i / Fat12Builder::kSectorBytes;
        // Without the sector term each sector would repeat, as 512 * 7 is a multiple of 256. With
        // seed 0, sector 0 starts with 1 and sector 1 with 62.
        auto v = static_cast<std::uint8_t>(i * 7 + sector * 61 + seed * 131u + 1);
        bytes[i] = v == ' ' ? static_cast<std::uint8_t>('!') : v;
    }
    return bytes;
}

// No terminating zero is added, so the file size equals the text length.
std::vector<std::uint8_t> TextBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}
