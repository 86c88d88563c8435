#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "floppy/Outcome.h"

// The window that holds the recovery wizard: the application's main window, through which the
// pages reach the sheet that shows them.
class CRecoveryWizardOwner {
public:
    virtual CPropertySheet& RecoveryWizard() = 0;

protected:
    ~CRecoveryWizardOwner() = default;
};

// The recovery wizard's first page: the user types the path of the file to recover.
class CRecoverPage1 : public CPropertyPage {
public:
    CRecoverPage1();

    CProgressCtrl m_progress;
    CString m_strFileName;
    CString m_strStatus;

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;

protected:
    void OnRecover();
    DECLARE_MESSAGE_MAP()
};

// The recovery wizard's second page: the listing of recoverable files, and recovery of a row.
class CRecoverPage2 : public CPropertyPage {
public:
    CRecoverPage2();

    CProgressCtrl m_progress;
    CListCtrl m_fileList;
    CString m_strStatus;

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;

    // Lists one directory of count sectors from (head, sector, cylinder) into m_fileList, each
    // row inserted at the top, putting prefix before every path; subdirectories are listed depth
    // first. Failed when the directory could not be read at all.
    Outcome ListRecoverableFiles(CString prefix, int head, int cylinder, int sector, int count);

protected:
    // The list emptied, then filled from the root directory.
    void OnShowFiles();
    void OnRecover();
    DECLARE_MESSAGE_MAP()
};

// The list set-up that both wizards' second pages share: the two columns, green on black.
void SetUpFileList(CListCtrl& list);
