#pragma once

#include "image/engine/ImageEngine.h"
#include "platform/ui/Afx.h"

class CDialog;
class CProgressCtrl;

// What the make-image and copy-image dialogs do alike.
namespace image {

// A run of the engine as a dialog shows it: its boxes owned by the dialog, its tracks on the
// dialog's progress bar.
class CDialogView : public IImageView {
public:
    CDialogView(CDialog& dialog, CProgressCtrl& progress);

    void Box(const CString& text, UINT type) override;
    int Ask(const CString& text, UINT type) override;
    void FileError(const CFileException& error) override;
    void BeginTracks(int tracks) override;
    void TrackDone() override;

private:
    CDialog& m_dialog;
    CProgressCtrl& m_progress;
};

// "&Browse": the open-file dialog picks the image's name; the stored name goes back into the
// edit box whether or not a file was picked, replacing what was typed since it was last taken.
void BrowseForImage(CDialog& dialog, CString& fileName);

}  // namespace image
