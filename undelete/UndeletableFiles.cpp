#include "undelete/UndeletableFiles.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "floppy/LongName.h"
#include "platform/ui/Wnd.h"

namespace {

using fat12::DirEntry;
using fat12::WalkStep;

// True when the bytes hold the deleted mark before their first 0x00, if they have one: a name
// ends there for the listing, as it does for a text.
template <typename Bytes>
bool MarkedDeleted(const Bytes& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), DirEntry::kNeverUsed);
    return std::find(bytes.begin(), end, DirEntry::kDeleted) != end;
}

class UndeletableFileVisitor : public fat12::FileListing {
public:
    using FileListing::FileListing;

    // Every row goes to onFile with its entry and long name, and every directory entered to
    // folders, when given.
    UndeletableFileVisitor(IReporter& reporter,
                           const std::function<void(const UndeletableFile&)>& onFile,
                           std::vector<UndeletableFolder>* folders, fat12::WalkDamage* pDamage)
        : FileListing(
              reporter,
              [this](const fat12::FileRow& row, const DirEntry& entry) {
                  (*m_pOnFile)({row, entry, m_rowLongName});
              },
              pDamage),
          m_pOnFile(&onFile),
          m_pFolders(folders) {}

    WalkStep Visit(const CString& prefix, const DirEntry& entry) override {
        // A run of long-name entries belongs to the directory it stands in.
        if (prefix != m_prefix) {
            m_liveNames = {};
            m_deletedNames = {};
            m_prefix = prefix;
        }
        m_liveNames.Feed(entry);
        m_deletedNames.Feed(entry);
        const WalkStep step = Step(prefix, entry);
        if ((step == WalkStep::Enter || step == WalkStep::EnterDeleted) && m_pFolders != nullptr) {
            m_pFolders->push_back({prefix, entry, LongNameOf(entry)});
        }
        return step;
    }

private:
    WalkStep Step(const CString& prefix, const DirEntry& entry) {
        // Entries that begin with the deleted mark or 0x00 are looked at further.
        const BYTE mark = entry.First();
        if (mark == DirEntry::kDot || mark == DirEntry::kSpace) {
            return WalkStep::Next;
        }
        // A deleted directory was deleted with what it held: its entries that still look live
        // are deleted files too.
        const bool inDeleted = m_deleted.contains(prefix);
        if (inDeleted && mark == DirEntry::kNeverUsed) {
            return WalkStep::Next;
        }
        if (entry.IsDirectory()) {
            // The mark may stand anywhere in a deleted subdirectory's name.
            if (!inDeleted && !MarkedDeleted(entry.name)) {
                return WalkStep::Enter;
            }
            m_deleted.insert(prefix + entry.Name() + "\\");
            return WalkStep::EnterDeleted;
        }
        if (entry.attribute == DirEntry::kAttrLongName ||
            entry.attribute == DirEntry::kAttrLabelArchive) {
            return WalkStep::Next;
        }
        // The row keeps every byte of the name, so that it finds the entry again.
        std::vector<BYTE> name(entry.name.begin(), entry.name.end());
        name.push_back('.');
        name.insert(name.end(), entry.ext.begin(), entry.ext.end());
        if ((inDeleted || MarkedDeleted(name)) && entry.size != 0) {
            m_rowLongName = LongNameOf(entry);
            Row(prefix, entry);
        }
        return WalkStep::Next;
    }

    // The long name that stands before an entry: the marked run a deletion left, where the
    // entry bears the mark, the live run otherwise.
    std::optional<CString> LongNameOf(const DirEntry& entry) const {
        return entry.First() == DirEntry::kDeleted ? m_deletedNames.NameFor(entry)
                                                   : m_liveNames.NameFor(entry);
    }

    // The paths of the deleted directories entered, as their entries' prefix.
    std::set<CString> m_deleted;
    const std::function<void(const UndeletableFile&)>* m_pOnFile = nullptr;
    std::vector<UndeletableFolder>* m_pFolders = nullptr;
    fat12::LongNameCollector m_liveNames;
    fat12::DeletedLongNameCollector m_deletedNames;
    CString m_prefix;  // of the directory whose entries the collectors have seen
    std::optional<CString> m_rowLongName;
};

}  // namespace

bool ListUndeletableFiles(CSectorAccess& access, CWnd* pBoxOwner, fat12::Chs start, int count,
                          const CString& prefix, const fat12::RowSink& onRow,
                          fat12::WalkDamage* pDamage) {
    CBoxReporter boxes(pBoxOwner);
    return UndeletableFileVisitor(boxes, onRow, pDamage).List(access, start, count, prefix);
}

std::optional<std::vector<fat12::FileRow>> UndeletableFiles(CSectorAccess& access,
                                                            fat12::WalkDamage* pDamage) {
    return fat12::RowsAsListed([&](const fat12::RowSink& onRow) {
        const fat12::Layout& layout = access.GetLayout();
        return ListUndeletableFiles(access, nullptr, fat12::RootDirectory(layout),
                                    layout.RootDirSectors(), CString(), onRow, pDamage);
    });
}

std::optional<std::vector<UndeletableFile>> UndeletableFileEntries(
    CSectorAccess& access, fat12::WalkDamage* pDamage, std::vector<UndeletableFolder>* folders) {
    std::vector<UndeletableFile> files;
    const std::function<void(const UndeletableFile&)> onFile =
        [&files](const UndeletableFile& file) { files.push_back(file); };
    UndeletableFileVisitor visitor(AfxUnownedBoxes(), onFile, folders, pDamage);
    const fat12::Layout& layout = access.GetLayout();
    if (!visitor.List(access, fat12::RootDirectory(layout), layout.RootDirSectors(), CString())) {
        return std::nullopt;
    }
    std::reverse(files.begin(), files.end());
    return files;
}
