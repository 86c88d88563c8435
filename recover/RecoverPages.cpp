/*
 * Handles the two pages of the recovery wizard: one recovers a typed path, the other lists files
 * and recovers the selected one. Each click on the recover button makes a new CFileRecoverer and
 * runs the whole copy inside the handler, with the page's progress bar and output length.
 */
#include "recover/RecoverPages.h"

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"
#include "recover/FileRecoverer.h"
#include "recover/RecoverableFiles.h"
#include "res/resource.h"

namespace {

// Does nothing on a page that lacks the button.
void EnableRecoverButton(const CWnd& page, bool enable) {
    if (CWnd* button = page.GetDlgItem(IDC_RECOVER)) {
        button->EnableWindow(enable);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecoverPage1, CPropertyPage)
ON_BN_CLICKED(IDC_RECOVER, OnRecover)
END_MESSAGE_MAP()

CRecoverPage1::CRecoverPage1(drive::IDrive& driveA)
    : CPropertyPage(IDD_RECOVER_PAGE1), m_driveA(driveA) {}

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
    PostWizardButtons(*this, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

void CRecoverPage1::OnRecover() {
    // Fetches the typed path first; the UpdateData(false) below writes the members back to the
    // controls and would otherwise replace it with the old one.
    UpdateData(true);
    CFileRecoverer recoverer(m_driveA);
    m_strStatus = "Recovering file ...";
    EnableRecoverButton(*this, false);
    UpdateData(false);
    // The outcome is not used: the engine shows its own boxes, and the page goes back to its idle
    // state either way.
    recoverer.RecoverByPath(m_strFileName, m_progress, nullptr, PageCopyOptions(m_outputLength));
    m_strStatus.clear();
    EnableRecoverButton(*this, true);
    UpdateData(false);
}

BEGIN_MESSAGE_MAP(CRecoverPage2, CFileListPage)
ON_BN_CLICKED(IDC_SHOW_FILES, OnShowFiles)
ON_BN_CLICKED(IDC_RECOVER, OnRecover)
END_MESSAGE_MAP()

CRecoverPage2::CRecoverPage2(drive::IDrive& driveA) : CFileListPage(IDD_RECOVER_PAGE2, driveA) {}

bool CRecoverPage2::OnSetActive() {
    PostWizardButtons(*this, PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

void CRecoverPage2::OnShowFiles() {
    m_fileList.DeleteAllItems();
    // A listing adds to the damage it is given, so the last one's must be cleared first.
    m_damage = {};
    // Filled by ListingRoot, which therefore has to run before the listing.
    int sectors = 0;
    const fat12::Chs root = ListingRoot(sectors);
    const bool read =
        Outcome::Succeeded ==
        ListRecoverableFiles(CString(), root.head, root.cylinder, root.sector, sectors);
    SayWhatIsLeftOut(read, "recovers", "Recovery Wizard !!");
}

void CRecoverPage2::OnRecover() {
    CFileRecoverer recoverer(m_driveA);
    BeginWork(IDC_RECOVER, "Recovering file ...");
    recoverer.RecoverByPath(FirstSelectedPath(), m_progress, nullptr,
                            PageCopyOptions(m_outputLength));
    EndWork(IDC_RECOVER);
}

Outcome CRecoverPage2::ListRecoverableFiles(CString prefix, int head, int cylinder, int sector,
                                            int count) {
    // The leading :: selects the free function, as the bare name finds this method. Chs takes the
    // sector before the cylinder, unlike the parameters here.
    const bool read = ::ListRecoverableFiles(
        m_listingAccess, this, fat12::Chs{head, sector, cylinder}, count, prefix,
        [this](const fat12::FileRow& row) { AddRowAtTop(row); }, &m_damage);
    return read ? Outcome::Succeeded : Outcome::Failed;
}
