#include "recover/RecoverPages.h"

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "recover/FileRecoverer.h"
#include "recover/RecoverableFiles.h"
#include "res/resource.h"

namespace {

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
    m_fileList.DeleteAllItems();
    ListRecoverableFiles(CString(), fat12::kRootDir.head, fat12::kRootDir.cylinder,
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
    CSectorAccess access;
    const bool read = ::ListRecoverableFiles(access, this, fat12::Chs{head, sector, cylinder},
                                             count, prefix, [this](const fat12::FileRow& row) {
                                                 m_fileList.InsertItem(0, row.path);
                                                 m_fileList.SetItemText(0, 1, row.size);
                                             });
    return read ? Outcome::Succeeded : Outcome::Failed;
}
