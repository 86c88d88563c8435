#include "recover/RecoverPages.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "recover/FileRecoverer.h"
#include "res/resource.h"

namespace {

// How many directory levels below the root the listing enters. A damaged disk can chain
// directories without end; no sound 1.44 MB floppy nests anywhere near this deep.
constexpr int kMaxListingDepth = 32;

// The recovery wizard, reached through the application's main window; null when the pages run
// without the main dialog (the command-line tool lists through page 2 alone).
CPropertySheet* RecoveryWizard() {
    auto* owner = dynamic_cast<CRecoveryWizardOwner*>(AfxGetMainWnd());
    return owner ? &owner->RecoveryWizard() : nullptr;
}

void PostWizardButtons(DWORD buttons) {
    if (CPropertySheet* sheet = RecoveryWizard()) {
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
    }
}

void EnableRecoverButton(const CWnd& page, bool enable) {
    if (CWnd* button = page.GetDlgItem(IDC_RECOVER)) {
        button->EnableWindow(enable);
    }
}

bool HasBootSignature(const BYTE* sector) {
    return sector[510] == 0x55 && sector[511] == 0xAA;
}

}  // namespace

void SetUpFileList(CListCtrl& list) {
    list.InsertColumn(0, "File Name", LVCFMT_LEFT);
    list.InsertColumn(1, "Size", LVCFMT_LEFT);
    list.SetBkColor(RGB(0, 0, 0));
    list.SetTextBkColor(RGB(0, 0, 0));
    list.SetTextColor(RGB(0, 255, 0));
    list.SetColumnWidth(0, 200);
    list.SetColumnWidth(1, 100);
}

BEGIN_MESSAGE_MAP(CRecoverPage1, CPropertyPage)
ON_BN_CLICKED(IDC_RECOVER, OnRecover)
END_MESSAGE_MAP()

CRecoverPage1::CRecoverPage1() : CPropertyPage(IDD_RECOVER_PAGE1) {}

void CRecoverPage1::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE1_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
}

bool CRecoverPage1::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return true;
}

bool CRecoverPage1::OnSetActive() {
    PostWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

void CRecoverPage1::OnRecover() {
    UpdateData(true);
    CFileRecoverer recoverer;
    m_strStatus = "Recovering file ...";
    EnableRecoverButton(*this, false);
    UpdateData(false);
    recoverer.RecoverByPath(m_strFileName, m_progress);
    m_strStatus.clear();
    EnableRecoverButton(*this, true);
    UpdateData(false);
}

BEGIN_MESSAGE_MAP(CRecoverPage2, CPropertyPage)
ON_BN_CLICKED(IDC_SHOW_FILES, OnShowFiles)
ON_BN_CLICKED(IDC_RECOVER, OnRecover)
END_MESSAGE_MAP()

CRecoverPage2::CRecoverPage2() : CPropertyPage(IDD_RECOVER_PAGE2) {}

void CRecoverPage2::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE2_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_FILE_LIST, m_fileList);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
}

bool CRecoverPage2::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetUpFileList(m_fileList);
    return true;
}

bool CRecoverPage2::OnSetActive() {
    PostWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

void CRecoverPage2::OnShowFiles() {
    ShowRecoverableFiles();
}

Outcome CRecoverPage2::ShowRecoverableFiles() {
    m_fileList.DeleteAllItems();
    return ListRecoverableFiles(CString(), fat12::kRootDir.head, fat12::kRootDir.cylinder,
                                fat12::kRootDir.sector, fat12::kRootDirSectors);
}

void CRecoverPage2::OnRecover() {
    CFileRecoverer recoverer;
    EnableRecoverButton(*this, false);
    m_strStatus = "Recovering file ...";
    UpdateData(false);
    // The row's own bytes, as the walk stored them: they are the names on the disk.
    const int row = m_fileList.GetNextItem(-1, LVNI_SELECTED);
    const CString path = row >= 0 ? m_fileList.GetItemText(row, 0) : CString();
    recoverer.RecoverByPath(path, m_progress);
    EnableRecoverButton(*this, true);
    m_strStatus.clear();
    UpdateData(false);
}

Outcome CRecoverPage2::ListRecoverableFiles(CString prefix, int head, int cylinder, int sector,
                                            int count) {
    std::set<int> listed;
    return ListDirectory(prefix, head, cylinder, sector, count, 0, listed);
}

Outcome CRecoverPage2::ListDirectory(const CString& prefix, int head, int cylinder, int sector,
                                     int count, int depth, std::set<int>& listed) {
    using fat12::DirEntry;

    const int first = fat12::LinearSector(head, sector, cylinder);
    for (int i = 0; i < count; ++i) {
        listed.insert(first + i);
    }

    CFileRecoverer recoverer;
    const std::unique_ptr<CSectorBuffer> buffer =
        recoverer.SectorAccess().ReadSectors(head, sector, cylinder, count, false);
    if (!buffer) {
        MessageBox("RootDirectory Sectors Damaged !", "Error reading Recoverable Files !!",
                   MB_OK | MB_ICONEXCLAMATION);
        return Outcome::Failed;
    }

    const BYTE* bytes = buffer->Data();
    for (std::size_t offset = 0; offset + DirEntry::kSize <= buffer->Size();
         offset += DirEntry::kSize) {
        if (offset % fat12::kBytesPerSector == 0 && HasBootSignature(bytes + offset)) {
            break;
        }
        const DirEntry entry = DirEntry::Read(bytes + offset);
        const BYTE mark = entry.First();
        if (mark == DirEntry::kDot || mark == DirEntry::kDeleted || mark == DirEntry::kNeverUsed ||
            mark == DirEntry::kSpace) {
            continue;
        }
        if (entry.IsDirectory()) {
            const fat12::Chs at = fat12::ClusterToChs(entry.firstCluster);
            // A directory already listed in this walk is not listed again, and the walk goes no
            // deeper than the bound; either way nothing is shown for what lies beyond.
            if (depth < kMaxListingDepth && !listed.contains(fat12::LinearSector(at))) {
                ListDirectory(prefix + entry.Name() + "\\", at.head, at.cylinder, at.sector, 1,
                              depth + 1, listed);
            }
            continue;
        }
        if (entry.attribute == DirEntry::kAttrLongName ||
            entry.attribute == DirEntry::kAttrLabelArchive) {
            continue;
        }
        if (entry.size != 0) {
            m_fileList.InsertItem(0, prefix + entry.Name() + "." + entry.Extension());
            m_fileList.SetItemText(0, 1, std::to_string(static_cast<std::int32_t>(entry.size)));
        }
    }
    return Outcome::Succeeded;
}
