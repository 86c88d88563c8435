#include "image/ImageDialogs.h"

#include "floppy/Fat12.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ProgressCtrl.h"

namespace image {

void BrowseForImage(CDialog& dialog, CString& fileName) {
    // An open dialog, although making an image writes the file: with no OFN_FILEMUSTEXIST a new
    // name may be typed, and OFN_OVERWRITEPROMPT asks nothing in an open dialog.
    CFileDialog fileDialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                           &dialog);
    if (fileDialog.DoModal() == IDOK) {
        fileName = fileDialog.GetPathName();
    }
    dialog.UpdateData(false);
}

void PrepareTrackProgress(CProgressCtrl& progress) {
    progress.SetPos(0);
    progress.SetRange32(0, fat12::kHeads * fat12::kCylinders);
    progress.SetStep(1);
}

}  // namespace image
