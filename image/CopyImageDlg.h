#pragma once

#include "floppy/SectorAccess.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

// The copy-image dialog: writes an image file back onto the floppy, track by track. The main
// dialog keeps one for the life of the program, so the name taken last is shown again.
class CCopyImageDlg : public CDialog {
public:
    // The dialog works on driveA, which must outlive it.
    explicit CCopyImageDlg(drive::IDrive& driveA);
    ~CCopyImageDlg() override;

    CProgressCtrl m_progress;
    CString m_strFileName;
    // This dialog's writer; its sector-error indication is tested after every write.
    CBoxReporter m_boxes{this};
    CSectorAccess m_sectorAccess;

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnBrowse();
    void OnCopyImage();
    DECLARE_MESSAGE_MAP()
};
