#include "floppy/DirectoryWalk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace fat12 {
namespace {

bool HasBootSignature(const BYTE* sector) {
    return sector[510] == 0x55 && sector[511] == 0xAA;
}

// Whether a slot from offset on holds an entry, up to where a scan of the buffer ends.
bool EntriesFrom(const CSectorBuffer& buffer, std::size_t offset) {
    const BYTE* bytes = buffer.Data();
    for (; offset + DirEntry::kSize <= buffer.Size(); offset += DirEntry::kSize) {
        if (offset % kBytesPerSector == 0 && HasBootSignature(bytes + offset)) {
            return false;
        }
        if (bytes[offset] != DirEntry::kNeverUsed) {
            return true;
        }
    }
    return false;
}

class Walk {
public:
    Walk(CSectorAccess& access, DirectoryVisitor& visitor) : m_access(access), m_visitor(visitor) {}

    bool List(const CString& prefix, Chs start, int count, int depth) {
        const Layout& layout = m_access.GetLayout();
        const int first = layout.Linear(start);
        for (int i = 0; i < count; ++i) {
            m_listed.insert(first + i);
        }
        const auto buffer = m_access.ReadSectors(start, count, false);
        if (!buffer) {
            m_visitor.Unreadable(prefix);
            return false;
        }
        if (const int unread = buffer->UnreadCount(); unread != 0) {
            m_visitor.SectorsUnread(prefix, unread);
        }
        const BYTE* bytes = buffer->Data();
        for (std::size_t offset = 0; offset + DirEntry::kSize <= buffer->Size();
             offset += DirEntry::kSize) {
            if (offset % kBytesPerSector == 0 && HasBootSignature(bytes + offset)) {
                break;
            }
            const DirEntry entry = DirEntry::Read(bytes + offset);
            const WalkStep step = m_visitor.Visit(prefix, entry);
            if (step == WalkStep::EndDirectory) {
                if (EntriesFrom(*buffer, offset + DirEntry::kSize)) {
                    m_visitor.EndedBefore(prefix, entry);
                }
                break;
            }
            if (step == WalkStep::Enter) {
                const Chs at = layout.ClusterToChs(entry.firstCluster);
                // A subdirectory is read as the sectors of its first cluster: its further
                // clusters would need its chain in the FAT, which a listing does not read, so
                // only the entries of one cluster are seen (16 on a 1.44 MB disk).
                if (depth >= kMaxWalkDepth) {
                    m_visitor.NotEntered(prefix, entry, DirectoryVisitor::Bound::TooDeep);
                } else if (m_listed.contains(layout.Linear(at))) {
                    m_visitor.NotEntered(prefix, entry, DirectoryVisitor::Bound::AlreadyListed);
                } else {
                    List(prefix + entry.Name() + "\\", at, layout.sectorsPerCluster, depth + 1);
                }
            }
        }
        return true;
    }

private:
    CSectorAccess& m_access;
    DirectoryVisitor& m_visitor;
    // The linear sectors of the directories listed so far: a damaged disk can lead back into
    // one of them (a cycle, a first cluster of 0 or 1 into the root directory).
    std::set<int> m_listed;
};

}  // namespace

void DirectoryVisitor::NotEntered(const CString&, const DirEntry&, Bound) {}

void DirectoryVisitor::SectorsUnread(const CString&, int) {}

void DirectoryVisitor::EndedBefore(const CString&, const DirEntry&) {}

bool WalkDirectory(CSectorAccess& access, Chs start, int count, const CString& prefix,
                   DirectoryVisitor& visitor) {
    return Walk(access, visitor).List(prefix, start, count, 0);
}

bool WalkFromRoot(CSectorAccess& access, DirectoryVisitor& visitor) {
    const Layout& layout = access.GetLayout();
    return WalkDirectory(access, RootDirectory(layout), layout.RootDirSectors(), CString(),
                         visitor);
}

FileRow RowOf(const CString& prefix, const DirEntry& entry) {
    return {prefix + entry.Name() + "." + entry.Extension(),
            std::to_string(static_cast<std::int32_t>(entry.size)), entry.firstCluster};
}

bool WalkDamage::RootUnread(int rootSectors) const {
    return std::any_of(gaps.begin(), gaps.end(), [rootSectors](const Gap& gap) {
        return gap.directory.empty() &&
               (gap.kind == Gap::Kind::Unreadable ||
                (gap.kind == Gap::Kind::SectorsUnread && gap.sectors >= rootSectors));
    });
}

void FileListing::Unreadable(const CString& prefix) {
    if (m_pDamage != nullptr) {
        ++m_pDamage->unreadableDirectories;
        m_pDamage->gaps.push_back({Gap::Kind::Unreadable, prefix});
    }
    constexpr char kText[] = "RootDirectory Sectors Damaged !";
    constexpr char kCaption[] = "Error reading Recoverable Files !!";
    constexpr UINT kType = MB_OK | MB_ICONEXCLAMATION;
    m_reporter.Report(kText, kCaption, kType);
}

void FileListing::NotEntered(const CString& prefix, const DirEntry& entry, Bound why) {
    if (m_pDamage != nullptr) {
        const bool deep = why == Bound::TooDeep;
        ++(deep ? m_pDamage->tooDeep : m_pDamage->alreadyListed);
        m_pDamage->gaps.push_back(
            {deep ? Gap::Kind::TooDeep : Gap::Kind::AlreadyListed, prefix + entry.Name() + "\\"});
    }
}

void FileListing::SectorsUnread(const CString& prefix, int sectors) {
    if (m_pDamage != nullptr) {
        m_pDamage->unreadSectors += sectors;
        m_pDamage->gaps.push_back({Gap::Kind::SectorsUnread, prefix, sectors});
    }
}

void FileListing::EndedBefore(const CString& prefix, const DirEntry& entry) {
    if (m_pDamage != nullptr) {
        m_pDamage->endedScans.push_back({prefix, entry.Name() + "." + entry.Extension()});
        m_pDamage->gaps.push_back({Gap::Kind::EndedScan, prefix});
    }
}

bool FileListing::List(CSectorAccess& access, Chs start, int count, const CString& prefix) {
    return WalkDirectory(access, start, count, prefix, *this);
}

std::optional<std::vector<FileRow>> RowsAsListed(const std::function<bool(const RowSink&)>& list) {
    std::vector<FileRow> rows;
    if (!list([&](const FileRow& row) { rows.push_back(row); })) {
        return std::nullopt;
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace fat12
