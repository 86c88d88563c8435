#include "recover/RecoverableFiles.h"

#include <algorithm>

#include "platform/ui/Wnd.h"

namespace {

using fat12::DirEntry;
using fat12::WalkStep;

class RecoverableFileVisitor : public fat12::DirectoryVisitor {
public:
    RecoverableFileVisitor(CWnd* pBoxOwner, const std::function<void(const fat12::FileRow&)>& onRow,
                           fat12::WalkDamage* pDamage)
        : m_pBoxOwner(pBoxOwner), m_onRow(onRow), m_pDamage(pDamage) {}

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
            m_onRow(fat12::RowOf(prefix, entry));
        }
        return WalkStep::Next;
    }

    void NotEntered(const CString&, const DirEntry&, Bound why) override {
        if (m_pDamage != nullptr) {
            ++(why == Bound::TooDeep ? m_pDamage->tooDeep : m_pDamage->alreadyListed);
        }
    }

    void SectorsUnread(const CString&, int sectors) override {
        if (m_pDamage != nullptr) {
            m_pDamage->unreadSectors += sectors;
        }
    }

    void Unreadable(const CString&) override {
        if (m_pDamage != nullptr) {
            ++m_pDamage->unreadableDirectories;
        }
        constexpr char kText[] = "RootDirectory Sectors Damaged !";
        constexpr char kCaption[] = "Error reading Recoverable Files !!";
        constexpr UINT kType = MB_OK | MB_ICONEXCLAMATION;
        if (m_pBoxOwner != nullptr) {
            m_pBoxOwner->MessageBox(kText, kCaption, kType);
        } else {
            AfxMessageBox(nullptr, kText, kCaption, kType);
        }
    }

private:
    CWnd* m_pBoxOwner;
    const std::function<void(const fat12::FileRow&)>& m_onRow;
    fat12::WalkDamage* m_pDamage;
};

}  // namespace

bool ListRecoverableFiles(CSectorAccess& access, CWnd* pBoxOwner, fat12::Chs start, int count,
                          const CString& prefix,
                          const std::function<void(const fat12::FileRow&)>& onRow,
                          fat12::WalkDamage* pDamage) {
    RecoverableFileVisitor visitor(pBoxOwner, onRow, pDamage);
    return fat12::WalkDirectory(access, start, count, prefix, visitor);
}

std::optional<std::vector<fat12::FileRow>> RecoverableFiles(CSectorAccess& access,
                                                            fat12::WalkDamage* pDamage) {
    std::vector<fat12::FileRow> rows;
    if (!ListRecoverableFiles(
            access, nullptr, fat12::kRootDir, fat12::kRootDirSectors, CString(),
            [&](const fat12::FileRow& row) { rows.push_back(row); }, pDamage)) {
        return std::nullopt;
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}
