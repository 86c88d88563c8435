#pragma once

#include "floppy/SectorAccess.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

// The make-image dialog: saves the whole floppy, track by track, as an image file. The main
// dialog keeps one for the life of the program, so the name taken last is shown again.
class CMakeImageDlg : public CDialog {
public:
    // The dialog works on driveA, which must outlive it.
    explicit CMakeImageDlg(drive::IDrive& driveA);
    ~CMakeImageDlg() override;

    CProgressCtrl m_progress;
    CString m_strFileName;
    // This dialog's reader; its sector-error indication is tested after every read.
    CBoxReporter m_boxes{this};
    CSectorAccess m_sectorAccess;

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnBrowse();
    void OnMakeImage();
    DECLARE_MESSAGE_MAP()
};
