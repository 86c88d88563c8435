/*
 * Copies an image file onto the floppy with one read and one write per track, taking the file from
 * front to back. The button handler first moves the edit box's text into m_strFileName, and
 * CopyImage then works from that member. An empty read, a write error or a file exception ends the
 * run early, and the tracks written before it stay on the disk.
 */
#include "image/CopyImageDlg.h"

#include <vector>

#include "floppy/Fat12.h"
#include "image/ImageDialogs.h"
#include "platform/ui/File.h"
#include "res/resource.h"

CCopyImageDlg::CCopyImageDlg() : CDialog(IDD_COPY_IMAGE), m_sectorAccess(this) {}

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
    CopyImage();
}

Outcome CCopyImageDlg::CopyImage(const TrackWritten& onWritten, image::ImageReport* pReport) {
    image::ImageReport local;
    image::ImageReport& report = pReport ? *pReport : local;
    // Reset ahead of every return, so a report passed in twice keeps nothing from its earlier run.
    report = {};
    // One buffer for every track. Zeros to start with: an image shorter than a track would
    // otherwise send undefined bytes to the rest of the first one. A later short read leaves
    // the previous track's bytes behind its own, and those are written with it.
    std::vector<BYTE> track(fat12::kTrackBytes, 0);
    if (m_strFileName.empty()) {
        MessageBox("Please give file name !", image::kCaption, MB_OK | MB_ICONINFORMATION);
        return Outcome::Failed;
    }
    try {
        // Declared in here, so that a file error closes the file before it is reported.
        CFile file;
        if (!file.Open(m_strFileName,
                       CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)) {
            MessageBox("Error openinng Image for reading !", image::kCaption,
                       MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        image::PrepareTrackProgress(m_progress);
        // Heads change fastest, so reads without a seek match the layout: cylinder 1, head 0 gets
        // the file's bytes from 2 * 9,216 = 18,432 on.
        for (int cylinder = 0; cylinder < fat12::kCylinders; ++cylinder) {
            for (int head = 0; head < fat12::kHeads; ++head) {
                const UINT read = file.Read(track.data(), fat12::kTrackBytes);
                // A 10,000-byte file gives reads of 9,216, 784 and 0, so it stops here with
                // tracksDone 2 and fileBytes 10,000. Bytes beyond the 160th track are not read.
                if (read == 0) {
                    report.stop = image::ImageReport::Stop::ImageEnded;
                    MessageBox("Error copying Image !", image::kCaption,
                               MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                report.fileBytes += read;
                m_sectorAccess.WriteSectors(head, 1, cylinder, fat12::kSectorsPerTrack,
                                            track.data());
                if (m_sectorAccess.m_bSectorError) {
                    // The flag lives in a member that outlasts this run, so it is lowered before
                    // leaving.
                    m_sectorAccess.m_bSectorError = false;
                    report.stop = image::ImageReport::Stop::TrackUnwritten;
                    MessageBox("Error copying Image !", image::kCaption,
                               MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                ++report.tracksDone;
                // The callback gets the shared buffer, which the next read overwrites; it must
                // copy what it wants to keep.
                if (onWritten) {
                    onWritten(cylinder, head, track.data());
                }
                m_progress.StepIt();
            }
        }
        report.stop = image::ImageReport::Stop::Complete;
        MessageBox("Image has been created !", image::kCaption, MB_OK | MB_ICONINFORMATION);
        file.Close();
    } catch (CFileException& e) {
        // The counts still tell how far the run got before the exception.
        report.stop = image::ImageReport::Stop::FileError;
        e.ReportError();
        return Outcome::Failed;
    }
    return Outcome::Succeeded;
}
