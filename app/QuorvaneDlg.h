#pragma once

#include "image/CopyImageDlg.h"
#include "image/MakeImageDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/PropertySheet.h"
#include "recover/RecoverPages.h"
#include "undelete/UndeletePages.h"

// The main dialog: the choice of operation, the destination directory, and the operations'
// dialogs and wizards, which live as long as it does.
class CQuorvaneDlg : public CDialog {
public:
    // The operations work on driveA, which must outlive the dialog.
    explicit CQuorvaneDlg(drive::IDrive& driveA, CWnd* pParent = nullptr);

    // The image dialogs.
    CCopyImageDlg m_dlgCopyImage;
    CMakeImageDlg m_dlgMakeImage;

    // The undelete wizard.
    CPropertySheet m_sheetUndelete;
    CUndeletePage2 m_pageUndelete2;
    CUndeletePage1 m_pageUndelete1;

    // The recovery wizard.
    CRecoverPage2 m_pageRecover2;
    CPropertySheet m_sheetRecover;
    CRecoverPage1 m_pageRecover1;

    // The checked operation radio button, -1 when none is.
    int m_nOperation;
    // The destination directory as shown; made current before an operation starts.
    CString m_strDestDir;
    HICON m_hIcon;
    // Drive A:, on which each run of a wizard or dialog is one operation.
    drive::IDrive& m_driveA;

    // Whether the wizards' outputs end at their entry's size (the default) or keep whole sectors.
    void UseOutputLength(fat12::OutputLength length);

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    void OnRunRecoveryWizard();
    void OnRunUndeleteWizard();
    void OnAbout();
    void OnNext();
    void OnBrowseDir();

protected:
    DECLARE_MESSAGE_MAP()
};
