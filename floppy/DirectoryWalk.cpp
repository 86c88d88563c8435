/*
 * Walks a directory tree depth first and hands its entries to a visitor, whose answer decides
 * whether a subdirectory is entered. Scan goes through the slots of one buffer, and Enter checks
 * and reads a subdirectory, then calls Scan again one level deeper. The set of sectors already
 * listed is shared by the whole walk and keeps a damaged disk from leading it in circles.
 * FileListing is a visitor that records the gaps in a WalkDamage when it has one. The volume label
 * is read apart from the walk, from the root directory or else the boot sector.
 */
#include "floppy/DirectoryWalk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "floppy/DirectoryChain.h"

namespace fat12 {
namespace {

bool HasBootSignature(const BYTE* sector) {
    return sector[510] == 0x55 && sector[511] == 0xAA;
}

// One object serves one walk: the listed sectors and the FAT held by the reader carry over from
// directory to directory.
class Walk {
public:
    Walk(CSectorAccess& access, DirectoryVisitor& visitor)
        : m_access(access), m_visitor(visitor), m_reader(access) {}

    // False only when the starting directory gives no buffer. A subdirectory that fails is told to
    // the visitor and the walk goes on.
    bool List(const CString& prefix, Chs start, int count) {
        const Layout& layout = m_access.GetLayout();
        const int first = layout.Linear(start);
        for (int i = 0; i < count; ++i) {
            m_listed.insert(first + i);
        }
        const auto buffer = m_access.ReadSectors(start, count, false);
        if (!buffer) {
            m_visitor.Unreadable(prefix, m_access.DriveRefusalSaid());
            return false;
        }
        // The cluster that the ".." entries of its subdirectories name: 0 for the root.
        const int inData = first - layout.FirstDataSector();
        // With the data area at sector 33 and one sector per cluster, a start at sector 40 gives 2
        // + 7, cluster 9. A start before the data area gives a negative difference and so 0.
        const int cluster = inData >= 0 ? kFirstDataCluster + inData / layout.sectorsPerCluster : 0;
        Scan(prefix, *buffer, 0, cluster);
        return true;
    }

private:
    void Scan(const CString& prefix, const CSectorBuffer& buffer, int depth, int cluster) {
        if (const int unread = buffer.UnreadCount(); unread != 0) {
            m_visitor.SectorsUnread(prefix, unread);
        }
        const BYTE* bytes = buffer.Data();
        for (std::size_t offset = 0; offset + DirEntry::kSize <= buffer.Size();
             offset += DirEntry::kSize) {
            // Tested at the start of each sector; a sector with the signature ends the scan of
            // this directory, not just of that sector.
            if (offset % kBytesPerSector == 0 && HasBootSignature(bytes + offset)) {
                break;
            }
            const DirEntry entry = DirEntry::Read(bytes + offset);
            const WalkStep step = m_visitor.Visit(prefix, entry);
            if (step != WalkStep::Next) {
                // The subdirectory is walked to its end before the next slot is visited. The path
                // ends in a backslash, so that names can be appended to it as they are.
                Enter(prefix + entry.Name() + "\\", entry.firstCluster, depth, cluster,
                      step == WalkStep::Enter ? DirectoryState::Live : DirectoryState::Deleted);
            }
        }
    }

    void Enter(const CString& path, int first, int depth, int parent, DirectoryState state) {
        const Layout& layout = m_access.GetLayout();
        // Bounds the recursion between Scan and Enter. This test and the next need no disk
        // request, so they come before those that may read.
        if (depth >= kMaxWalkDepth) {
            m_visitor.LeftOut(path, Gap::Kind::TooDeep);
            return;
        }
        if (m_listed.contains(layout.ClusterSector(first))) {
            m_visitor.LeftOut(path, Gap::Kind::AlreadyListed);
            return;
        }
        // A deleted directory's clusters are free, and whatever took them since holds other
        // entries: it is looked into only while its first cluster is still its own.
        if (state == DirectoryState::Deleted && !m_reader.IsFree(first)) {
            m_visitor.LeftOut(path, Gap::Kind::DeletedReused);
            return;
        }
        const DirectoryClusters read = m_reader.Read(first, state, m_listed);
        // Marked before the scan, so that an entry inside this directory that leads back to it is
        // left out as AlreadyListed instead of being entered again.
        for (const int cluster : read.clusters) {
            for (int i = 0; i < layout.sectorsPerCluster; ++i) {
                m_listed.insert(layout.ClusterSector(cluster) + i);
            }
        }
        if (!read.buffer) {
            m_visitor.Unreadable(path, m_access.DriveRefusalSaid());
            return;
        }
        // A free first cluster may still hold other data, so the dot entries must also name this
        // directory and its parent; that can be tested only after the read.
        if (state == DirectoryState::Deleted && !HoldsDirectory(*read.buffer, first, parent)) {
            m_visitor.LeftOut(path, Gap::Kind::DeletedReused);
            return;
        }
        // From here on a gap is only reported: the clusters that were read are scanned all the
        // same.
        if (read.guessed) {
            m_visitor.LeftOut(path, Gap::Kind::ChainGuessed);
        }
        switch (read.end) {
            case ChainEnd::Whole:
                break;
            case ChainEnd::Loops:
                m_visitor.LeftOut(path, Gap::Kind::ChainLoops);
                break;
            case ChainEnd::LeavesData:
                m_visitor.LeftOut(path, Gap::Kind::ChainLeavesData);
                break;
            case ChainEnd::ClusterListed:
                m_visitor.LeftOut(path, Gap::Kind::ChainCrosses);
                break;
        }
        // The first cluster goes along as the parent that the ".." entries of deleted directories
        // below must name.
        Scan(path, *read.buffer, depth + 1, first);
    }

    CSectorAccess& m_access;
    DirectoryVisitor& m_visitor;
    DirectoryReader m_reader;
    // The linear sectors of the directories listed so far: a damaged disk can lead back into
    // one of them (a cycle, a first cluster of 0 or 1 into the root directory).
    std::set<int> m_listed;
};

}  // namespace

// Does nothing by default, so a visitor that has no use for gaps need not override it.
void DirectoryVisitor::LeftOut(const CString&, Gap::Kind) {}

void DirectoryVisitor::SectorsUnread(const CString&, int) {}

bool WalkDirectory(CSectorAccess& access, Chs start, int count, const CString& prefix,
                   DirectoryVisitor& visitor) {
    // Each call starts with an empty set of listed sectors; nothing is remembered between walks.
    return Walk(access, visitor).List(prefix, start, count);
}

bool WalkFromRoot(CSectorAccess& access, DirectoryVisitor& visitor) {
    const Layout& layout = access.GetLayout();
    // The empty prefix stands for the root, and RootUnread relies on it to recognise the root's
    // gaps.
    return WalkDirectory(access, RootDirectory(layout), layout.RootDirSectors(), CString(),
                         visitor);
}

namespace {

constexpr BYTE kAttrVolumeLabel = 0x08;

// The label's bytes without the spaces that fill it; none when nothing is left.
std::optional<CString> Label(const BYTE* bytes) {
    CString label;
    for (int i = 0; i < 11; ++i) {
        label += static_cast<char>(ShownByte(bytes[i]));
    }
    // A field of spaces alone gives npos, which wraps to 0 here and leaves an empty label.
    label.erase(label.find_last_not_of(' ') + 1);
    return label.empty() ? std::nullopt : std::optional<CString>(label);
}

}  // namespace

std::optional<CString> VolumeLabel(CSectorAccess& access) {
    const Layout& layout = access.GetLayout();
    if (const auto root =
            access.ReadSectors(RootDirectory(layout), layout.RootDirSectors(), false)) {
        const BYTE* bytes = root->Data();
        for (std::size_t offset = 0; offset + DirEntry::kSize <= root->Size();
             offset += DirEntry::kSize) {
            const BYTE* slot = bytes + offset;
            if (slot[0] == DirEntry::kNeverUsed) {
                break;
            }
            const BYTE attribute = slot[11];
            // The mask keeps the low four bits: label with archive, 0x28, gives 0x08 and passes,
            // while a long-name part, 0x0F, does not.
            if (slot[0] != DirEntry::kDeleted &&
                !root->IsUnread(static_cast<int>(offset / kBytesPerSector)) &&
                (attribute & DirEntry::kAttrLongName) == kAttrVolumeLabel) {
                // A label entry settles the matter even when it is blank: the boot sector is then
                // not asked.
                return Label(slot);
            }
        }
    }
    constexpr int kSignature = 38;
    constexpr int kLabel = 43;
    const auto boot = access.ReadSectors(layout.ToChs(0), 1, false);
    // The value 0x29 marks a boot sector that has the label field; without it the bytes at 43 may
    // be anything.
    if (!boot || boot->IsUnread(0) || boot->Data()[kSignature] != 0x29) {
        return std::nullopt;
    }
    const std::optional<CString> label = Label(boot->Data() + kLabel);
    // Formatting writes "NO NAME" for a disk without a label. The comparison works because Label
    // has already removed the filling spaces.
    return label == CString("NO NAME") ? std::nullopt : label;
}

// The size is shown as a signed number, so 0xFFFFFFFF reads "-1". The dot is added even when the
// extension is empty.
FileRow RowOf(const CString& prefix, const DirEntry& entry) {
    return {prefix + entry.Name() + "." + entry.Extension(),
            std::to_string(static_cast<std::int32_t>(entry.size)), entry.firstCluster};
}

// Partly read does not count: of 14 root sectors, 14 unread give true and 13 give false.
bool WalkDamage::RootUnread(int rootSectors) const {
    return std::any_of(gaps.begin(), gaps.end(), [rootSectors](const Gap& gap) {
        return gap.directory.empty() &&
               (gap.kind == Gap::Kind::Unreadable ||
                (gap.kind == Gap::Kind::SectorsUnread && gap.sectors >= rootSectors));
    });
}

void FileListing::Unreadable(const CString& prefix, bool driveRefused) {
    // The damage is recorded before the refusal is looked at, so a refused drive skips the box but
    // not the count.
    if (m_pDamage != nullptr) {
        ++m_pDamage->unreadableDirectories;
        m_pDamage->gaps.push_back({Gap::Kind::Unreadable, prefix});
    }
    if (driveRefused) {
        return;
    }
    constexpr char kText[] = "RootDirectory Sectors Damaged !";
    constexpr char kCaption[] = "Error reading Recoverable Files !!";
    constexpr UINT kType = MB_OK | MB_ICONEXCLAMATION;
    m_reporter.Report(kText, kCaption, kType);
}

void FileListing::LeftOut(const CString& directory, Gap::Kind kind) {
    if (m_pDamage != nullptr) {
        // Only these two kinds have a counter of their own; the others are found in gaps alone.
        if (kind == Gap::Kind::TooDeep) {
            ++m_pDamage->tooDeep;
        } else if (kind == Gap::Kind::AlreadyListed) {
            ++m_pDamage->alreadyListed;
        }
        m_pDamage->gaps.push_back({kind, directory});
    }
}

void FileListing::SectorsUnread(const CString& prefix, int sectors) {
    if (m_pDamage != nullptr) {
        m_pDamage->unreadSectors += sectors;
        m_pDamage->gaps.push_back({Gap::Kind::SectorsUnread, prefix, sectors});
    }
}

bool FileListing::List(CSectorAccess& access, Chs start, int count, const CString& prefix) {
    return WalkDirectory(access, start, count, prefix, *this);
}

// The rows come back in the reverse of the order in which list handed them over. A failed list
// drops the rows gathered so far and gives none, while an empty vector means a listing that
// succeeded without rows.
std::optional<std::vector<FileRow>> RowsAsListed(const std::function<bool(const RowSink&)>& list) {
    std::vector<FileRow> rows;
    if (!list([&](const FileRow& row) { rows.push_back(row); })) {
        return std::nullopt;
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace fat12
