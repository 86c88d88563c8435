/*
 * Hands the typed or browsed file name to the image engine, which writes that image to the floppy
 * while this dialog shows its questions, errors and progress.
 */
#include "image/CopyImageDlg.h"

#include "image/ImageDialogs.h"
#include "image/engine/ImageEngine.h"
#include "res/resource.h"

CCopyImageDlg::CCopyImageDlg(drive::IDrive& driveA)
    : CDialog(IDD_COPY_IMAGE), m_sectorAccess(driveA, m_boxes) {}

CCopyImageDlg::~CCopyImageDlg() = default;

void CCopyImageDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IMAGE_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
}

BEGIN_MESSAGE_MAP(CCopyImageDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_COPY_IMAGE, OnCopyImage)
END_MESSAGE_MAP()

void CCopyImageDlg::OnBrowse() {
    image::BrowseForImage(*this, m_strFileName);
}

void CCopyImageDlg::OnCopyImage() {
    UpdateData(true);
    image::CDialogView view(*this, m_progress);
    image::ImageReport report;
    CImageEngine(m_sectorAccess, view).CopyImage(m_strFileName, report);
    // CopyImage returns this stop before any track is written and without a box of its own, so the
    // dialog has to tell the user about the two sizes.
    if (report.stop == image::ImageReport::Stop::OtherSize) {
        view.Box("Error copying Image !\n\n" + image::OtherSizeText(m_strFileName, report) + ".",
                 MB_OK | MB_ICONEXCLAMATION);
    }
}
