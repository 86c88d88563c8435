#include "recover/RecoverableFiles.h"

namespace {

using fat12::DirEntry;
using fat12::WalkStep;

class RecoverableFileVisitor : public fat12::FileListing {
public:
    using FileListing::FileListing;

    WalkStep Visit(const CString& prefix, const DirEntry& entry) override {
        const BYTE mark = entry.First();
        if (mark == DirEntry::kDot || mark == DirEntry::kDeleted || mark == DirEntry::kNeverUsed ||
            mark == DirEntry::kSpace) {
            return WalkStep::Next;
        }
        if (entry.IsDirectory()) {
            return WalkStep::Enter;
        }
        if (entry.attribute == DirEntry::kAttrLongName ||
            entry.attribute == DirEntry::kAttrLabelArchive) {
            return WalkStep::Next;
        }
        if (entry.size != 0) {
            Row(prefix, entry);
        }
        return WalkStep::Next;
    }
};

}  // namespace

bool ListRecoverableFiles(CSectorAccess& access, CWnd* pBoxOwner, fat12::Chs start, int count,
                          const CString& prefix, const fat12::RowSink& onRow,
                          fat12::WalkDamage* pDamage) {
    return RecoverableFileVisitor(pBoxOwner, onRow, pDamage).List(access, start, count, prefix);
}

std::optional<std::vector<fat12::FileRow>> RecoverableFiles(CSectorAccess& access,
                                                            fat12::WalkDamage* pDamage) {
    return fat12::RowsAsListed([&](const fat12::RowSink& onRow) {
        return ListRecoverableFiles(access, nullptr, fat12::kRootDir, fat12::kRootDirSectors,
                                    CString(), onRow, pDamage);
    });
}
