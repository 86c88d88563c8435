/*
 * Builds the image in one pass over the disk: each track is read whole, its missing sectors are
 * read again into the same buffer, and only then is the track written. The sectors given up on are
 * collected in the report, and after the last track that set becomes the map file. The reader's
 * sector-error flag tells a partial read from a full one, while a null result means the drive is
 * gone. The outcome starts as Failed and changes only after both files are closed.
 */
#include "image/RescueImage.h"

#include <algorithm>

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "image/ImageDialogs.h"
#include "platform/drive/BadSectorMap.h"
#include "platform/ui/File.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"

namespace image {
namespace {

constexpr UINT kCreate =
    CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;

// Opens a file for writing; when it cannot be, shows the file error as the standard report.
bool Create(CFile& file, const CString& name) {
    CFileException error;
    if (file.Open(name, kCreate, &error)) {
        return true;
    }
    error.ReportError();
    return false;
}

// Unreadable costs one sector and the run goes on; NoDrive ends the whole run.
enum class Reread { Read, Unreadable, NoDrive };

// Reads one sector of a track into its slot, once and then `retries` more times while it fails.
Reread ReadAgain(CSectorAccess& access, fat12::Chs at, int retries, BYTE* slot) {
    // With retries 3 a sector gets up to four reads, with 0 just one; the first good read ends the
    // loop.
    for (int attempt = 0; attempt <= retries; ++attempt) {
        // Cleared before each attempt, so that the test below speaks of this read alone.
        access.m_bSectorError = false;
        const auto sector = access.ReadSectors(at, 1, false);
        if (!sector) {
            return Reread::NoDrive;
        }
        if (!access.m_bSectorError) {
            std::copy_n(sector->Data(), fat12::kBytesPerSector, slot);
            return Reread::Read;
        }
    }
    return Reread::Unreadable;
}

}  // namespace

RescueReport RescueImage(const CString& imageFile, const CString& mapFile, int retries,
                         CProgressCtrl& progress) {
    RescueReport report;
    CSectorAccess access;
    try {
        CFile image;
        if (!Create(image, imageFile)) {
            return report;
        }
        PrepareTrackProgress(progress);
        for (int cylinder = 0; cylinder < fat12::kCylinders; ++cylinder) {
            for (int head = 0; head < fat12::kHeads; ++head) {
                // With two heads, cylinder 5, head 1 is track 5 * 2 + 1 = 11.
                const int trackNumber = cylinder * fat12::kHeads + head;
                access.m_bSectorError = false;
                const auto track =
                    access.ReadSectors(head, 1, cylinder, fat12::kSectorsPerTrack, false);
                if (!track) {
                    report.stoppedAtTrack = trackNumber;
                    image.Close();
                    return report;
                }
                // Only the sectors of a failed track that the track read could not give are
                // read again: on the per-sector path the others were read on their own already.
                const bool trackFailed = access.m_bSectorError;
                // The flag was copied because ReadAgain resets it for every sector it tries.
                for (int i = 0; trackFailed && i < fat12::kSectorsPerTrack; ++i) {
                    if (!track->IsUnread(i)) {
                        continue;
                    }
                    BYTE* slot =
                        track->Data() + static_cast<std::size_t>(i) * fat12::kBytesPerSector;
                    // Slots count from 0 but sectors from 1: slot 4 holds sector 5.
                    const Reread reread =
                        ReadAgain(access, fat12::Chs{head, i + 1, cylinder}, retries, slot);
                    if (reread == Reread::NoDrive) {
                        // The current track is not written, even if some of its sectors were just
                        // recovered; the image ends with the track before.
                        report.stoppedAtTrack = trackNumber;
                        image.Close();
                        return report;
                    }
                    if (reread == Reread::Unreadable) {
                        // Zeros fill the whole slot, so the sectors after it keep their offsets in
                        // the image.
                        std::fill_n(slot, fat12::kBytesPerSector, BYTE{0});
                        report.unreadable.insert(
                            static_cast<std::uint32_t>(fat12::LinearSector(head, i + 1, cylinder)));
                    }
                }
                image.Write(track->Data(), static_cast<UINT>(track->Size()));
                progress.StepIt();
            }
        }
        // Closed before the map is created, so an error in finishing the image leaves no new map
        // beside it.
        image.Close();
        CFile map;
        if (!Create(map, mapFile)) {
            return report;
        }
        const std::string text = drive::FormatBadSectorMap(report.unreadable, AfxGetAppName());
        map.Write(text.data(), static_cast<UINT>(text.size()));
        map.Close();
    } catch (CFileException& e) {
        // Reached when a write or a close throws; the report keeps the unreadable sectors gathered
        // so far.
        e.ReportError();
        return report;
    }
    report.outcome = Outcome::Succeeded;
    return report;
}

}  // namespace image
