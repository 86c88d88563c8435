#pragma once

#include "floppy/Outcome.h"
#include "floppy/SectorAccess.h"
#include "image/ImageDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

// The make-image dialog: saves the whole floppy, track by track, as an image file. The main
// dialog keeps one for the life of the program, so the name taken last is shown again.
class CMakeImageDlg : public CDialog {
public:
    CMakeImageDlg();
    ~CMakeImageDlg() override;

    CProgressCtrl m_progress;
    CString m_strFileName;
    // This dialog's reader; its sector-error indication is tested after every read.
    CSectorAccess m_sectorAccess;

    void DoDataExchange(CDataExchange* pDX) override;

    // What "&Make  Image" does with the name taken: the 160 tracks read into the file named
    // m_strFileName in disk order, until a track fails; every outcome shown in a box, and where
    // the run stopped kept in report when given. Succeeded only when the whole image was written.
    Outcome MakeImage(image::ImageReport* report = nullptr);

protected:
    void OnBrowse();
    void OnMakeImage();
    DECLARE_MESSAGE_MAP()
};
