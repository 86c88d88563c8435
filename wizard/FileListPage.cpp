/*
 * Holds what the wizards' list pages share: control binding, list set-up, button and status
 * handling, and the box on an incomplete listing. A listing starts with ListingRoot; the derived
 * page walks from the address it returns, feeding AddRowAtTop and m_damage, and ends with
 * SayWhatIsLeftOut. BeginWork and EndWork go in pairs on the same button, since EndWork enables it
 * again.
 */
#include "wizard/FileListPage.h"

#include "floppy/CopyNotes.h"
#include "res/resource.h"

namespace {

void EnableButton(const CWnd& page, int nIDButton, bool enable) {
    if (CWnd* button = page.GetDlgItem(nIDButton)) {
        button->EnableWindow(enable);
    }
}

}  // namespace

void PostWizardButtons(CPropertyPage& page, DWORD buttons) {
    if (CWnd* sheet = page.GetParent()) {
        // Posted, not sent, so the sheet handles it only after the handler now running has
        // returned.
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
    }
}

void SetUpFileList(CListCtrl& list) {
    list.InsertColumn(0, "File Name", LVCFMT_LEFT);
    list.InsertColumn(1, "Size", LVCFMT_LEFT);
    list.SetBkColor(RGB(0, 0, 0));
    list.SetTextBkColor(RGB(0, 0, 0));
    list.SetTextColor(RGB(0, 255, 0));
    list.SetColumnWidth(0, 200);
    list.SetColumnWidth(1, 100);
}

fat12::CopyOptions PageCopyOptions(fat12::OutputLength length) {
    return {length, fat12::OutputNaming::Trimmed, fat12::EndBox::WithDamage};
}

CFileListPage::CFileListPage(UINT nIDTemplate, drive::IDrive& driveA)
    : CPropertyPage(nIDTemplate), m_driveA(driveA), m_listingAccess(driveA, AfxUnownedBoxes()) {}

void CFileListPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE2_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_FILE_LIST, m_fileList);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
}

bool CFileListPage::OnInitDialog() {
    // The base call comes first: its data exchange attaches m_fileList to the control, which the
    // set-up needs.
    CPropertyPage::OnInitDialog();
    SetUpFileList(m_fileList);
    return true;
}

void CFileListPage::AddRowAtTop(const fat12::FileRow& row) {
    // The new row is number 0, so the size below lands on it; files walked as A, B, C show as C,
    // B, A.
    m_fileList.InsertItem(0, row.path);
    m_fileList.SetItemText(0, 1, row.size);
}

CString CFileListPage::FirstSelectedPath() const {
    const int row = m_fileList.GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 ? m_fileList.GetItemText(row, 0) : CString();
}

void CFileListPage::BeginWork(int nIDButton, const CString& status) {
    EnableButton(*this, nIDButton, false);
    m_strStatus = status;
    UpdateData(false);
}

void CFileListPage::EndWork(int nIDButton) {
    EnableButton(*this, nIDButton, true);
    m_strStatus.clear();
    UpdateData(false);
}

fat12::Chs CFileListPage::ListingRoot(int& sectors) {
    // Without this, GetLayout could give the layout kept from an earlier listing, though the disk
    // may have been changed since.
    m_listingAccess.ForgetLayout();
    const fat12::Layout& layout = m_listingAccess.GetLayout();
    sectors = layout.RootDirSectors();
    return fat12::RootDirectory(layout);
}

void CFileListPage::SayWhatIsLeftOut(bool rootRead, const char* verb, const char* caption) {
    const std::vector<std::string> lines =
        fat12::WalkDamageLines(m_damage, rootRead, verb, [](const CString& path) { return path; });
    if (lines.empty()) {
        return;
    }
    CString text;
    for (const std::string& line : lines) {
        // The break goes in only once text holds something: "a" and "b" give "a\nb".
        text += (text.empty() ? "" : "\n") + line;
    }
    MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
}
