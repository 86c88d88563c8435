/*
 * Runs the two pages of the undelete wizard: one restores a file whose path is typed, the other
 * lists deleted files and restores the selected row. A click on either undelete button builds its
 * own CFileUndeleter and hands it the path, the progress bar and the copy options, with the button
 * disabled meanwhile. A listing clears the rows and m_damage, finds the root directory, lets the
 * walk add rows through a callback and losses to m_damage, then reports those losses.
 */
#include "undelete/UndeletePages.h"

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"
#include "res/resource.h"
#include "undelete/FileUndeleter.h"
#include "undelete/UndeletableFiles.h"

namespace {

void EnableUndeleteButton(const CWnd& page, bool enable) {
    if (CWnd* button = page.GetDlgItem(IDC_UNDELETE)) {
        button->EnableWindow(enable);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CUndeletePage1, CPropertyPage)
ON_BN_CLICKED(IDC_UNDELETE, OnUndelete)
END_MESSAGE_MAP()

CUndeletePage1::CUndeletePage1(drive::IDrive& driveA)
    : CPropertyPage(IDD_UNDELETE_PAGE1), m_driveA(driveA) {}

void CUndeletePage1::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE1_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
}

bool CUndeletePage1::OnSetActive() {
    PostWizardButtons(*this, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

void CUndeletePage1::OnUndelete() {
    // Brings the typed path into m_strFileName. It must come before the UpdateData(false) below,
    // which writes the bound fields back and would put the old path over the typed one.
    UpdateData(true);
    CFileUndeleter undeleter(m_driveA);
    EnableUndeleteButton(*this, false);
    m_strStatus = "Undeleting file ...";
    UpdateData(false);
    undeleter.UndeleteByPath(m_strFileName, m_progress, nullptr, nullptr,
                             PageCopyOptions(m_outputLength));
    m_strStatus.clear();
    EnableUndeleteButton(*this, true);
    UpdateData(false);
}

BEGIN_MESSAGE_MAP(CUndeletePage2, CFileListPage)
ON_BN_CLICKED(IDC_SHOW_FILES, OnShowFiles)
ON_BN_CLICKED(IDC_UNDELETE, OnUndelete)
END_MESSAGE_MAP()

CUndeletePage2::CUndeletePage2(drive::IDrive& driveA) : CFileListPage(IDD_UNDELETE_PAGE2, driveA) {}

bool CUndeletePage2::OnSetActive() {
    PostWizardButtons(*this, PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

void CUndeletePage2::OnShowFiles() {
    m_fileList.DeleteAllItems();
    // The walk adds to these totals, so an earlier listing's losses would otherwise be reported
    // again.
    m_damage = {};
    int sectors = 0;
    const fat12::Chs root = ListingRoot(sectors);
    const bool read =
        ListUndeletableFiles(CString(), root.head, root.cylinder, root.sector, sectors);
    SayWhatIsLeftOut(read, "undeletes", "Undeletion Wizard ");
}

void CUndeletePage2::OnUndelete() {
    CFileUndeleter undeleter(m_driveA);
    BeginWork(IDC_UNDELETE, "Undeleting file ...");
    // The row's own bytes, as the walk stored them: the deleted mark stands in them.
    undeleter.UndeleteByPath(FirstSelectedPath(), m_progress, nullptr, nullptr,
                             PageCopyOptions(m_outputLength));
    EndWork(IDC_UNDELETE);
}

bool CUndeletePage2::ListUndeletableFiles(CString prefix, int head, int cylinder, int sector,
                                          int count) {
    // The leading :: picks the free function; the bare name would find this member. Chs takes the
    // sector before the cylinder, unlike this method's parameters.
    return ::ListUndeletableFiles(
        m_listingAccess, this, fat12::Chs{head, sector, cylinder}, count, prefix,
        [this](const fat12::FileRow& row) { AddRowAtTop(row); }, &m_damage);
}
