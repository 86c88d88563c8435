#include "image/MakeImageDlg.h"

#include "floppy/Fat12.h"
#include "image/ImageDialogs.h"
#include "platform/ui/File.h"
#include "res/resource.h"

CMakeImageDlg::CMakeImageDlg() : CDialog(IDD_MAKE_IMAGE), m_sectorAccess(this) {}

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
    UpdateData(true);
    MakeImage();
}

Outcome CMakeImageDlg::MakeImage(image::ImageReport* pReport) {
    image::ImageReport local;
    image::ImageReport& report = pReport ? *pReport : local;
    report = {};
    if (m_strFileName.empty()) {
        MessageBox("Please give file name !", image::kCaption, MB_OK | MB_ICONINFORMATION);
        return Outcome::Failed;
    }
    try {
        // Declared in here, so that a file error closes the file with what it holds before the
        // error is reported.
        CFile file;
        if (!file.Open(m_strFileName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                          CFile::typeBinary)) {
            MessageBox("Error openinng Target for writing !", image::kCaption,
                       MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        image::PrepareTrackProgress(m_progress);
        // In the order the image stores the tracks, so that the file grows by whole tracks and
        // only one track is held at a time.
        for (int cylinder = 0; cylinder < fat12::kCylinders; ++cylinder) {
            for (int head = 0; head < fat12::kHeads; ++head) {
                const auto track =
                    m_sectorAccess.ReadSectors(head, 1, cylinder, fat12::kSectorsPerTrack, false);
                if (m_sectorAccess.m_bSectorError || !track) {
                    m_sectorAccess.m_bSectorError = false;
                    report.stop = image::ImageReport::Stop::TrackUnreadable;
                    MessageBox("Error making Image !", image::kCaption, MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                file.Write(track->Data(), static_cast<UINT>(track->Size()));
                ++report.tracksDone;
                m_progress.StepIt();
            }
        }
        // Closed before the news: only an image whose every byte reached the disk is created.
        file.Close();
    } catch (CFileException& e) {
        report.stop = image::ImageReport::Stop::FileError;
        e.ReportError();
        return Outcome::Failed;
    }
    report.stop = image::ImageReport::Stop::Complete;
    MessageBox("Image has been created !", image::kCaption, MB_OK | MB_ICONINFORMATION);
    return Outcome::Succeeded;
}
