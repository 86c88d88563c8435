#include "image/engine/ImageEngine.h"

#include <algorithm>

#include "floppy/Fat12.h"
#include "platform/drive/BadSectorMap.h"
#include "platform/ui/File.h"

namespace {

using image::ImageReport;
using Stop = ImageReport::Stop;

constexpr UINT kCreate =
    CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;

// Opens a file for writing; when it cannot be, shows the file error as the standard report.
bool Create(CFile& file, const CString& name, image::IImageView& view) {
    CFileException error;
    if (file.Open(name, kCreate, &error)) {
        return true;
    }
    view.FileError(error);
    return false;
}

enum class Reread { Read, Unreadable, NoDrive };

// Reads one sector of a track into its slot, once and then `retries` more times while it fails.
Reread ReadAgain(CSectorAccess& access, fat12::Chs at, int retries, BYTE* slot) {
    for (int attempt = 0; attempt <= retries; ++attempt) {
        const auto sector = access.ReadSectors(at, 1, false);
        const bool failed = access.m_bSectorError;
        access.m_bSectorError = false;
        if (!sector) {
            return Reread::NoDrive;
        }
        if (!failed) {
            std::copy_n(sector->Data(), fat12::kBytesPerSector, slot);
            return Reread::Read;
        }
    }
    return Reread::Unreadable;
}

}  // namespace

CImageEngine::CImageEngine(CSectorAccess& access, image::IImageView& view)
    : m_access(access), m_view(view) {}

drive::Geometry CImageEngine::BeginRun() {
    m_access.ForgetLayout();
    if (const std::uint64_t sectors = m_access.DiskSectors(); sectors != 0) {
        m_access.SetDiskLayout(fat12::LayoutOfSize(sectors));
    }
    return m_access.GetLayout().geometry;
}

Outcome CImageEngine::MakeImage(const CString& fileName, ImageReport& report) {
    report = {};
    if (fileName.empty()) {
        m_view.Box("Please give file name !", MB_OK | MB_ICONINFORMATION);
        return Outcome::Failed;
    }
    try {
        // Declared in here, so that a file error closes the file with what it holds before the
        // error is reported.
        CFile file;
        if (!file.Open(fileName, kCreate)) {
            m_view.Box("Error openinng Target for writing !", MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        const drive::Geometry geometry = BeginRun();
        m_view.BeginTracks(geometry.Tracks());
        // In the order the image stores the tracks, so that the file grows by whole tracks and
        // only one track is held at a time.
        for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
            for (int head = 0; head < geometry.heads; ++head) {
                const auto track =
                    m_access.ReadSectors(head, 1, cylinder, geometry.sectorsPerTrack, false);
                if (m_access.m_bSectorError || !track) {
                    m_access.m_bSectorError = false;
                    report.stop = Stop::TrackUnreadable;
                    m_view.Box("Error making Image !", MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                file.Write(track->Data(), static_cast<UINT>(track->Size()));
                ++report.tracksDone;
                m_view.TrackDone();
            }
        }
        // Closed before the news: only an image whose every byte reached the disk is created.
        file.Close();
    } catch (CFileException& e) {
        report.stop = Stop::FileError;
        m_view.FileError(e);
        return Outcome::Failed;
    }
    report.stop = Stop::Complete;
    m_view.Box("Image has been created !", MB_OK | MB_ICONINFORMATION);
    return Outcome::Succeeded;
}

Outcome CImageEngine::CopyImage(const CString& fileName, ImageReport& report, image::Keep keep) {
    report = {};
    m_written.clear();
    if (fileName.empty()) {
        m_view.Box("Please give file name !", MB_OK | MB_ICONINFORMATION);
        return Outcome::Failed;
    }
    const drive::Geometry geometry = BeginRun();
    const UINT trackBytes = geometry.TrackBytes();
    // One buffer for every track. Zeros to start with: an image shorter than a track would
    // otherwise send undefined bytes to the rest of the first one. A later short read leaves
    // the previous track's bytes behind its own, and those are written with it.
    std::vector<BYTE> track(trackBytes, 0);

    try {
        // Declared in here, so that a file error closes the file before it is reported.
        CFile file;
        if (!file.Open(fileName, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)) {
            m_view.Box("Error openinng Image for reading !", MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failed;
        }
        m_view.BeginTracks(geometry.Tracks());
        for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
            for (int head = 0; head < geometry.heads; ++head) {
                const UINT read = file.Read(track.data(), trackBytes);
                if (read == 0) {
                    report.stop = Stop::ImageEnded;
                    m_view.Box("Error copying Image !", MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                report.fileBytes += read;
                m_access.WriteSectors(head, 1, cylinder, geometry.sectorsPerTrack, track.data());
                if (m_access.m_bSectorError) {
                    m_access.m_bSectorError = false;
                    report.stop = Stop::TrackUnwritten;
                    m_view.Box("Error copying Image !", MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                ++report.tracksDone;
                if (keep == image::Keep::WrittenTracks) {
                    m_written.push_back({cylinder, head, track});
                }
                m_view.TrackDone();
            }
        }
        report.stop = Stop::Complete;
        m_view.Box("Image has been created !", MB_OK | MB_ICONINFORMATION);
        file.Close();
    } catch (CFileException& e) {
        report.stop = Stop::FileError;
        m_view.FileError(e);
        return Outcome::Failed;
    }
    return Outcome::Succeeded;
}

image::ReadBackReport CImageEngine::ReadBack() {
    image::ReadBackReport report;
    // The geometry the copy wrote with.
    const fat12::Layout& layout = m_access.GetLayout();
    const drive::Geometry& geometry = layout.geometry;
    for (const WrittenTrack& track : m_written) {
        const auto read =
            m_access.ReadSectors(track.head, 1, track.cylinder, geometry.sectorsPerTrack, false);
        // What failed shows in the sectors left unread.
        m_access.m_bSectorError = false;
        image::TrackMismatch mismatch{track.cylinder * geometry.heads + track.head, {}, {}};
        const int first = layout.Linear(fat12::Chs{track.head, 1, track.cylinder});
        for (int i = 0; i < geometry.sectorsPerTrack; ++i) {
            const auto offset = static_cast<std::ptrdiff_t>(i) * fat12::kBytesPerSector;
            const auto written = track.bytes.begin() + offset;
            if (!read || read->IsUnread(i)) {
                mismatch.unreadable.push_back(first + i);
            } else if (!std::equal(written, written + fat12::kBytesPerSector,
                                   read->Data() + offset)) {
                mismatch.different.push_back(first + i);
            }
        }
        ++report.tracksRead;
        if (!mismatch.unreadable.empty() || !mismatch.different.empty()) {
            report.mismatches.push_back(std::move(mismatch));
        }
    }
    return report;
}

image::RescueReport CImageEngine::Rescue(const image::RescueRequest& request) {
    image::RescueReport report;
    try {
        CFile image;
        if (!Create(image, request.imageFile, m_view)) {
            return report;
        }
        const drive::Geometry geometry = BeginRun();
        const fat12::Layout& layout = m_access.GetLayout();
        m_view.BeginTracks(geometry.Tracks());
        for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
            for (int head = 0; head < geometry.heads; ++head) {
                const int trackNumber = cylinder * geometry.heads + head;
                const auto track =
                    m_access.ReadSectors(head, 1, cylinder, geometry.sectorsPerTrack, false);
                const bool trackFailed = m_access.m_bSectorError;
                m_access.m_bSectorError = false;
                if (!track) {
                    report.stoppedAtTrack = trackNumber;
                    image.Close();
                    return report;
                }
                // Only the sectors of a failed track that the track read could not give are
                // read again: on the per-sector path the others were read on their own already.
                for (int i = 0; trackFailed && i < geometry.sectorsPerTrack; ++i) {
                    if (!track->IsUnread(i)) {
                        continue;
                    }
                    BYTE* slot =
                        track->Data() + static_cast<std::size_t>(i) * fat12::kBytesPerSector;
                    const Reread reread = ReadAgain(m_access, fat12::Chs{head, i + 1, cylinder},
                                                    request.retries, slot);
                    if (reread == Reread::NoDrive) {
                        report.stoppedAtTrack = trackNumber;
                        image.Close();
                        return report;
                    }
                    if (reread == Reread::Unreadable) {
                        std::fill_n(slot, fat12::kBytesPerSector, BYTE{0});
                        report.unreadable.insert(static_cast<std::uint32_t>(
                            layout.Linear(fat12::Chs{head, i + 1, cylinder})));
                    }
                }
                image.Write(track->Data(), static_cast<UINT>(track->Size()));
                m_view.TrackDone();
            }
        }
        image.Close();
        CFile map;
        if (!Create(map, request.mapFile, m_view)) {
            return report;
        }
        const std::string text = drive::FormatBadSectorMap(
            report.unreadable, static_cast<std::uint32_t>(geometry.Sectors()), request.writer);
        map.Write(text.data(), static_cast<UINT>(text.size()));
        map.Close();
    } catch (CFileException& e) {
        m_view.FileError(e);
        return report;
    }
    report.outcome = Outcome::Succeeded;
    return report;
}
