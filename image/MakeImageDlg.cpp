/*
 * Passes the typed or browsed file name to the image engine, which reads the floppy into that file
 * and reports through this dialog's boxes and progress bar.
 */
#include "image/MakeImageDlg.h"

#include "image/ImageDialogs.h"
#include "image/engine/ImageEngine.h"
#include "res/resource.h"

CMakeImageDlg::CMakeImageDlg(drive::IDrive& driveA)
    : CDialog(IDD_MAKE_IMAGE), m_sectorAccess(driveA, m_boxes) {}

CMakeImageDlg::~CMakeImageDlg() = default;

void CMakeImageDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IMAGE_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
}

BEGIN_MESSAGE_MAP(CMakeImageDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_MAKE_IMAGE, OnMakeImage)
END_MESSAGE_MAP()

void CMakeImageDlg::OnBrowse() {
    image::BrowseForImage(*this, m_strFileName);
}

void CMakeImageDlg::OnMakeImage() {
    // Moves the edit box's text into m_strFileName; without this MakeImage would get the name
    // stored last.
    UpdateData(true);
    image::CDialogView view(*this, m_progress);
    image::ImageReport report;
    CImageEngine(m_sectorAccess, view).MakeImage(m_strFileName, report);
}
