#pragma once

#include <functional>

#include "floppy/Outcome.h"
#include "floppy/SectorAccess.h"
#include "image/ImageDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

// The copy-image dialog: writes an image file back onto the floppy, track by track. The main
// dialog keeps one for the life of the program, so the name taken last is shown again.
class CCopyImageDlg : public CDialog {
public:
    CCopyImageDlg();
    ~CCopyImageDlg() override;

    CProgressCtrl m_progress;
    CString m_strFileName;
    // This dialog's writer; its sector-error indication is tested after every write.
    CSectorAccess m_sectorAccess;

    void DoDataExchange(CDataExchange* pDX) override;

    // Told of each track once it has been written without error: its address and the 9,216
    // bytes that went to it.
    using TrackWritten = std::function<void(int cylinder, int head, const BYTE* track)>;

    // What "&Copy  Image" does with the name taken: the file named m_strFileName written to the
    // floppy 9,216 bytes a track, for as long as it lasts and up to 160 tracks, until a write
    // fails; every outcome shown in a box, and where the run stopped kept in report when given.
    // Succeeded only when all 160 tracks were written.
    Outcome CopyImage(const TrackWritten& onWritten = {}, image::ImageReport* report = nullptr);

protected:
    void OnBrowse();
    void OnCopyImage();
    DECLARE_MESSAGE_MAP()
};
