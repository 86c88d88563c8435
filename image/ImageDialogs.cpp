#include "image/ImageDialogs.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/File.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ProgressCtrl.h"

namespace image {

CDialogView::CDialogView(CDialog& dialog, CProgressCtrl& progress)
    : m_dialog(dialog), m_progress(progress) {}

void CDialogView::Box(const CString& text, UINT type) {
    m_dialog.MessageBox(text, kCaption, type);
}

int CDialogView::Ask(const CString& text, UINT type) {
    return m_dialog.MessageBox(text, kCaption, type);
}

void CDialogView::FileError(const CFileException& error) {
    error.ReportError();
}

void CDialogView::BeginTracks(int tracks) {
    m_progress.SetPos(0);
    m_progress.SetRange32(0, tracks);
    m_progress.SetStep(1);
}

void CDialogView::TrackDone() {
    m_progress.StepIt();
}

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

}  // namespace image
