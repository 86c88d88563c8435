#include "app/QuorvaneDlg.h"

#include "app/AboutDlg.h"
#include "platform/drive/Drive.h"
#include "platform/ui/File.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Shell.h"
#include "res/resource.h"

CQuorvaneDlg::CQuorvaneDlg(drive::IDrive& driveA, CWnd* pParent)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      m_dlgCopyImage(driveA),
      m_dlgMakeImage(driveA),
      m_pageUndelete2(driveA),
      m_pageUndelete1(driveA),
      m_pageRecover2(driveA),
      m_pageRecover1(driveA),
      m_nOperation(-1),
      m_hIcon(AfxLoadIcon(IDR_MAINFRAME, 32)),
      m_driveA(driveA) {}

void CQuorvaneDlg::UseOutputLength(fat12::OutputLength length) {
    m_pageRecover1.m_outputLength = length;
    m_pageRecover2.m_outputLength = length;
    m_pageUndelete1.m_outputLength = length;
    m_pageUndelete2.m_outputLength = length;
}

void CQuorvaneDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_OP_RECOVER, m_nOperation);
    DDX_Text(pDX, IDC_TARGET_DIR, m_strDestDir);
}

BEGIN_MESSAGE_MAP(CQuorvaneDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_COMMAND(IDC_RECOVER, OnRunRecoveryWizard)
ON_COMMAND(IDC_UNDELETE, OnRunUndeleteWizard)
ON_BN_CLICKED(IDC_ABOUT, OnAbout)
ON_BN_CLICKED(IDC_NEXT, OnNext)
ON_BN_CLICKED(IDC_BROWSE_DIR, OnBrowseDir)
END_MESSAGE_MAP()

bool CQuorvaneDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(false)) {
        const CString strAboutMenu = ui::LoadResourceString(IDS_ABOUTBOX);
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu.c_str());
        }
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    // The pages are added once; every run of the wizard shows these same objects again. They
    // offer no help.
    m_pageRecover1.m_psp.dwFlags &= ~PSP_HASHELP;
    m_pageRecover2.m_psp.dwFlags &= ~PSP_HASHELP;
    m_sheetRecover.AddPage(&m_pageRecover1);
    m_sheetRecover.AddPage(&m_pageRecover2);
    m_sheetRecover.SetWizardMode();
    m_pageUndelete1.m_psp.dwFlags &= ~PSP_HASHELP;
    m_pageUndelete2.m_psp.dwFlags &= ~PSP_HASHELP;
    m_sheetUndelete.AddPage(&m_pageUndelete1);
    m_sheetUndelete.AddPage(&m_pageUndelete2);
    m_sheetUndelete.SetWizardMode();

    m_nOperation = 0;
    GetDlgItem(IDC_NEXT)->SetFocus();
    // Kept whole, however long: a shortened path would name another directory, and "&Next"
    // would make that one current.
    m_strDestDir = GetCurrentDir();
    UpdateData(false);

    // The focus has been put on "&Next" here.
    return false;
}

void CQuorvaneDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        OnAbout();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// Minimised, the dialog draws its icon centred in its client area.
void CQuorvaneDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, dc.GetSafeHdc(), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;

        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CQuorvaneDlg::OnQueryDragIcon() {
    return m_hIcon;
}

namespace {

void RunWizard(CPropertySheet& wizard) {
    try {
        wizard.DoModal();
    } catch (CException&) {
        // A failure inside the wizard ends it; the main dialog carries on without a word.
    }
}

}  // namespace

void CQuorvaneDlg::OnRunRecoveryWizard() {
    RunWizard(m_sheetRecover);
}

void CQuorvaneDlg::OnRunUndeleteWizard() {
    RunWizard(m_sheetUndelete);
}

void CQuorvaneDlg::OnAbout() {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
}

void CQuorvaneDlg::OnNext() {
    UpdateData(true);
    // Engines create their files by bare names: they land in the directory made current here.
    SetCurrentDir(m_strDestDir);
    // The run of the wizard or dialog is one operation: on the track transfer, each track it
    // needs is read once.
    drive::Operation operation(m_driveA);

    if (m_nOperation == 0) {
        ShowWindow(SW_SHOWMINIMIZED);
        OnRunRecoveryWizard();
    } else if (m_nOperation == 1) {
        ShowWindow(SW_SHOWMINIMIZED);
        OnRunUndeleteWizard();
    } else if (m_nOperation == 2) {
        m_dlgMakeImage.DoModal();
    } else if (m_nOperation == 3) {
        m_dlgCopyImage.DoModal();
    }

    ShowWindow(SW_RESTORE);
}

void CQuorvaneDlg::OnBrowseDir() {
    // The exchange back into the controls below also sets the radio buttons: take the user's
    // choice of operation first, so that it stays as it is.
    UpdateData(true);

    char szDisplayName[MAX_PATH] = {};
    BROWSEINFO bi = {};
    bi.hwndOwner = GetSafeHwnd();
    bi.pidlRoot = nullptr;
    bi.pszDisplayName = szDisplayName;
    bi.lpszTitle = "Select the directory where recovered|undeleted files are to be placed  ...";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;

    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolder(&bi)) {
        char szPath[MAX_PATH] = {};
        if (SHGetPathFromIDList(pidl, szPath)) {
            SetCurrentDir(szPath);
        }
        CoTaskMemFree(pidl);
    }

    // Shown as the system reports the current directory, whatever the browser displayed.
    m_strDestDir = GetCurrentDir();
    UpdateData(false);
}
