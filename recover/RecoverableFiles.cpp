/*
 * Decides which directory entries count as recoverable files and passes them on as rows or as
 * whole entries. The three functions share one visitor: two of them give rows, from a chosen
 * directory or from the root, and WalkRecoverableEntries gives entries with their long names. The
 * visitor gathers long names from entry to entry, so it must meet a directory's entries in their
 * order on the disk.
 */
#include "recover/RecoverableFiles.h"

#include "floppy/LongName.h"
#include "platform/ui/Wnd.h"

namespace {

using fat12::DirEntry;
using fat12::WalkStep;

class RecoverableFileVisitor : public fat12::FileListing {
public:
    using FileListing::FileListing;

    // Every listed entry, directories too, goes to onEntry with its long name instead of a row.
    RecoverableFileVisitor(IReporter& reporter,
                           const std::function<void(const ListedEntry&)>& onEntry,
                           fat12::WalkDamage* pDamage)
        : FileListing(
              reporter, [](const fat12::FileRow&, const DirEntry&) {}, pDamage),
          m_pOnEntry(&onEntry) {}

    WalkStep Visit(const CString& prefix, const DirEntry& entry) override {
        // A run of long-name entries belongs to the directory it stands in.
        if (prefix != m_prefix) {
            // Coming back from a subdirectory changes the prefix as well, so names are dropped on
            // the way down and on the way up.
            m_longNames = {};
            m_prefix = prefix;
        }
        // Fed before any entry is filtered out, since the long-name entries themselves are skipped
        // below.
        m_longNames.Feed(entry);
        const BYTE mark = entry.First();
        // A never-used entry is passed over like a deleted one and does not end the listing here.
        if (mark == DirEntry::kDot || mark == DirEntry::kDeleted || mark == DirEntry::kNeverUsed ||
            mark == DirEntry::kSpace) {
            return WalkStep::Next;
        }
        if (entry.IsDirectory()) {
            if (m_pOnEntry != nullptr) {
                (*m_pOnEntry)({prefix, entry, m_longNames.NameFor(entry)});
            }
            return WalkStep::Enter;
        }
        // Whole attribute values are compared, not single bits, so a file with only its archive
        // bit set goes on.
        if (entry.attribute == DirEntry::kAttrLongName ||
            entry.attribute == DirEntry::kAttrLabelArchive) {
            return WalkStep::Next;
        }
        if (m_pOnEntry != nullptr) {
            (*m_pOnEntry)({prefix, entry, m_longNames.NameFor(entry)});
        } else if (entry.size != 0) {
            Row(prefix, entry);
        }
        return WalkStep::Next;
    }

private:
    // Null when rows are wanted. Otherwise it points at the caller's function, not at a copy, so
    // that function must last until List returns.
    const std::function<void(const ListedEntry&)>* m_pOnEntry = nullptr;
    fat12::LongNameCollector m_longNames;
    CString m_prefix;  // of the directory whose entries the collector has seen
};

}  // namespace

bool ListRecoverableFiles(CSectorAccess& access, CWnd* pBoxOwner, fat12::Chs start, int count,
                          const CString& prefix, const fat12::RowSink& onRow,
                          fat12::WalkDamage* pDamage) {
    CBoxReporter boxes(pBoxOwner);
    return RecoverableFileVisitor(boxes, onRow, pDamage).List(access, start, count, prefix);
}

bool WalkRecoverableEntries(CSectorAccess& access, CWnd* pBoxOwner,
                            const std::function<void(const ListedEntry&)>& onEntry,
                            fat12::WalkDamage* pDamage) {
    // Start and length come from the same layout, so the walk covers the root directory as this
    // disk has it.
    const fat12::Layout& layout = access.GetLayout();
    CBoxReporter boxes(pBoxOwner);
    return RecoverableFileVisitor(boxes, onEntry, pDamage)
        .List(access, fat12::RootDirectory(layout), layout.RootDirSectors(), CString());
}

std::optional<std::vector<fat12::FileRow>> RecoverableFiles(CSectorAccess& access,
                                                            fat12::WalkDamage* pDamage) {
    return fat12::RowsAsListed([&](const fat12::RowSink& onRow) {
        const fat12::Layout& layout = access.GetLayout();
        return ListRecoverableFiles(access, nullptr, fat12::RootDirectory(layout),
                                    layout.RootDirSectors(), CString(), onRow, pDamage);
    });
}
