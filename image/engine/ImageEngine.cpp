#include "image/engine/ImageEngine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "floppy/CopyNotes.h"
#include "floppy/Fat12.h"
#include "platform/drive/BadSectorMap.h"
#include "platform/system/File.h"
#include "platform/system/Interruption.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"

namespace {

using image::ImageReport;
using Stop = ImageReport::Stop;

constexpr UINT kCreate =
    CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;

// Opens a file for writing; when it cannot be, shows the file error as the standard report.
bool Create(CFile& file, const CString& name, image::IImageView& view, UINT flags = kCreate) {
    CFileException error;
    if (file.Open(name, flags, &error)) {
        return true;
    }
    view.FileError(error);
    return false;
}

constexpr UINT kSector = fat12::kBytesPerSector;
constexpr UINT kInPlace = CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;

// A new image of the whole disk, zeros throughout, for a rescue to write into in place.
bool MakeZeroImage(const CString& name, std::uint64_t bytes, image::IImageView& view) {
    CFile file;
    if (!Create(file, name, view)) {
        return false;
    }
    const std::vector<BYTE> zeros(bytes, 0);
    file.Write(zeros.data(), static_cast<UINT>(zeros.size()));
    file.Close();
    return true;
}

// The map of what the image holds now, written beside its name and renamed over it.
bool WriteMap(const image::RescueRequest& request, const std::string& states,
              image::IImageView& view) {
    CFile map;
    if (!Create(map, request.mapFile, view)) {
        return false;
    }
    const std::string text = drive::FormatSectorStates(states, request.writer);
    map.Write(text.data(), static_cast<UINT>(text.size()));
    map.Close();
    return true;
}

// A box's text, with the note for an image kept beside the file of its name after it.
CString WithKept(const CString& text, const CString& fileName, const ImageReport& report) {
    return report.keptAs.empty()
               ? text
               : fat12::WithLines(text, {fat12::KeptNote(fileName, report.keptAs)});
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
    // A file error aborts the file, with what it holds, before the error is reported.
    CFile file;
    try {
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
                if (sys::Interruption() != 0) {
                    report.stop = Stop::Interrupted;
                    file.Abort();
                    report.keptAs = file.GetKeptAs();
                    return Outcome::Cancelled;
                }
                const auto track =
                    m_access.ReadSectors(head, 1, cylinder, geometry.sectorsPerTrack, false);
                if (m_access.m_bSectorError || !track) {
                    m_access.m_bSectorError = false;
                    report.stop = Stop::TrackUnreadable;
                    file.Abort();
                    report.keptAs = file.GetKeptAs();
                    m_view.Box(WithKept("Error making Image !", fileName, report),
                               MB_OK | MB_ICONEXCLAMATION);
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
        file.Abort();
        report.keptAs = file.GetKeptAs();
        m_view.FileError(e);
        if (!report.keptAs.empty()) {
            m_view.Box(fat12::KeptNote(fileName, report.keptAs), MB_OK | MB_ICONEXCLAMATION);
        }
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
        // An image of another floppy's size is another disk: writing it would leave this one
        // neither what it was nor that disk. An image of no floppy's size is one cut short,
        // which is written as far as it goes.
        const drive::Format* imageFormat = drive::FormatOfBytes(file.GetLength());
        const drive::Format* diskFormat = drive::FormatOfSectors(m_access.DiskSectors());
        if (imageFormat != nullptr && diskFormat != nullptr && imageFormat != diskFormat) {
            report.stop = Stop::OtherSize;
            report.fileBytes = file.GetLength();
            report.imageFormat = imageFormat;
            report.diskFormat = diskFormat;
            file.Close();
            return Outcome::Failed;
        }
        m_view.BeginTracks(geometry.Tracks());
        for (int cylinder = 0; cylinder < geometry.cylinders; ++cylinder) {
            for (int head = 0; head < geometry.heads; ++head) {
                // Before the next write: the disk holds the tracks done and what it held after.
                if (sys::Interruption() != 0) {
                    report.stop = Stop::Interrupted;
                    return Outcome::Cancelled;
                }
                const UINT read = file.Read(track.data(), trackBytes);
                if (read == 0) {
                    report.stop = Stop::ImageEnded;
                    m_view.Box("Error copying Image !", MB_OK | MB_ICONEXCLAMATION);
                    file.Close();
                    return Outcome::Failed;
                }
                report.fileBytes += read;
                if (report.tracksDone == 0 &&
                    m_view.Ask(image::kOverwriteQuestion, image::kOverwriteQuestionType) != IDYES) {
                    report.stop = Stop::Declined;
                    file.Close();
                    return Outcome::Failed;
                }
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

std::string image::OtherSizeText(const std::string& file, const ImageReport& report) {
    return file + " is an image of a " + report.imageFormat->Name() + " disk (" +
           std::to_string(report.fileBytes) + " bytes), and the disk in drive A: is a " +
           report.diskFormat->Name() + " one (" +
           std::to_string(report.diskFormat->geometry.Bytes()) + " bytes): nothing was written";
}

image::RescueReport CImageEngine::Rescue(const image::RescueRequest& request) {
    using Refusal = image::RescueReport::Refusal;
    image::RescueReport report;
    const drive::Geometry geometry = BeginRun();
    const auto sectors = static_cast<std::size_t>(geometry.Sectors());
    const std::uint64_t diskBytes = geometry.Bytes();
    report.diskBytes = diskBytes;
    std::string states(sectors, drive::kNotTried);
    const std::string mapPath = TextToSystemPath(request.mapFile);
    bool resuming = sys::KindAt(mapPath, sys::Links::Followed) != sys::Kind::Missing;
    if (resuming) {
        const drive::BadSectorMap map =
            drive::ReadBadSectorMap(mapPath, static_cast<std::uint32_t>(sectors));
        if (!map.ok) {
            report.refusal = Refusal::MapUnreadable;
            report.mapError = map.error;
            return report;
        }
        if (map.extent != diskBytes) {
            report.refusal = Refusal::OtherDisk;
            report.mapBytes = map.extent;
            return report;
        }
        states = map.states;
    }
    const std::size_t lastRead = states.rfind(drive::kRead);
    try {
        CFile image;
        CFileException openError;
        if (resuming && !image.Open(request.imageFile, kInPlace, &openError)) {
            // An image that is there but cannot be opened is a file error, not another image:
            // its map may well belong to it.
            if (openError.m_cause != CFileException::fileNotFound) {
                m_view.FileError(openError);
                return report;
            }
            // Without the image, a map that marks nothing read still fits it.
            if (lastRead != std::string::npos) {
                report.refusal = Refusal::OtherImage;
                report.firstMissing = static_cast<std::uint32_t>(states.find(drive::kRead));
                return report;
            }
            resuming = false;
        }
        if (!resuming) {
            if (!MakeZeroImage(request.imageFile, diskBytes, m_view) ||
                !Create(image, request.imageFile, m_view, kInPlace)) {
                return report;
            }
        }
        const ULONGLONG length = image.GetLength();
        const std::uint64_t readEnd =
            lastRead == std::string::npos ? 0 : (lastRead + 1) * std::uint64_t{kSector};
        if (length > diskBytes || length < readEnd) {
            report.refusal = Refusal::OtherImage;
            report.imageBytes = length;
            report.firstMissing = static_cast<std::uint32_t>(
                std::min<std::size_t>(states.find(drive::kRead, length / kSector), lastRead));
            return report;
        }
        // What an earlier run cut short never wrote reads as zeros, as an unreadable sector does.
        if (length < diskBytes) {
            const std::vector<BYTE> zeros(diskBytes - length, 0);
            image.SeekTo(length);
            image.Write(zeros.data(), static_cast<UINT>(zeros.size()));
        }
        m_view.BeginTracks(geometry.Tracks());
        for (int cylinder = 0; cylinder < geometry.cylinders && report.stoppedAtTrack < 0;
             ++cylinder) {
            for (int head = 0; head < geometry.heads; ++head) {
                // The map written after the track before says what the image holds.
                if (sys::Interruption() != 0 ||
                    !RescueTrack(geometry, cylinder, head, request.retries, image, states)) {
                    report.stoppedAtTrack = cylinder * geometry.heads + head;
                    break;
                }
                image.Flush();
                if (!WriteMap(request, states, m_view)) {
                    return report;
                }
                m_view.TrackDone();
            }
        }
        image.Close();
    } catch (CFileException& e) {
        m_view.FileError(e);
        return report;
    }
    for (std::size_t s = 0; s < states.size(); ++s) {
        if (states[s] == drive::kUnreadable) {
            report.unreadable.insert(static_cast<std::uint32_t>(s));
        }
    }
    if (report.stoppedAtTrack < 0) {
        report.outcome = Outcome::Succeeded;
    }
    return report;
}

bool CImageEngine::RescueTrack(const drive::Geometry& geometry, int cylinder, int head, int retries,
                               CFile& image, std::string& states) {
    const int perTrack = geometry.sectorsPerTrack;
    const int first = (cylinder * geometry.heads + head) * perTrack;
    const auto missing =
        static_cast<int>(std::count_if(states.begin() + first, states.begin() + first + perTrack,
                                       [](char state) { return state != drive::kRead; }));
    if (missing == 0) {
        return true;
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(perTrack) * kSector, 0);
    std::vector<bool> unread(static_cast<std::size_t>(perTrack), true);
    // A track read whole where nothing of it is; then each sector still missing on its own.
    if (missing == perTrack) {
        const auto track = m_access.ReadSectors(head, 1, cylinder, perTrack, false);
        const bool failed = m_access.m_bSectorError;
        m_access.m_bSectorError = false;
        if (!track) {
            return false;
        }
        std::copy_n(track->Data(), bytes.size(), bytes.begin());
        for (int i = 0; i < perTrack; ++i) {
            unread[static_cast<std::size_t>(i)] = failed && track->IsUnread(i);
        }
    }
    for (int i = 0; i < perTrack; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const auto linear = static_cast<std::size_t>(first + i);
        if (states[linear] == drive::kRead) {
            continue;
        }
        if (unread[at]) {
            const Reread reread = ReadAgain(m_access, fat12::Chs{head, i + 1, cylinder}, retries,
                                            bytes.data() + at * kSector);
            if (reread == Reread::NoDrive) {
                return false;
            }
            unread[at] = reread == Reread::Unreadable;
        }
        if (unread[at]) {
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at * kSector), kSector, 0);
        }
        image.SeekTo(static_cast<ULONGLONG>(linear) * kSector);
        image.Write(bytes.data() + at * kSector, kSector);
        states[linear] = unread[at] ? drive::kUnreadable : drive::kRead;
    }
    return true;
}
