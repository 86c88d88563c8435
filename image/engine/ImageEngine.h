#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "floppy/Outcome.h"
#include "floppy/SectorAccess.h"
#include "platform/Report.h"
#include "platform/Types.h"
#include "platform/drive/Geometry.h"

class CFile;
class CFileException;

// Making an image file of the floppy, writing one back, reading back what was written and the
// rescue image of a damaged disk: the runs that the image dialogs and quorvane-cli both make.
namespace image {

// The caption of every box of the image runs.
constexpr const char* kCaption = "Quorvane";

// Asked once before a copy writes the first track: Yes or No, No the default, since the answer
// cannot be taken back.
constexpr const char* kOverwriteQuestion =
    "Every sector of the floppy in drive A: will be overwritten with the image; what the floppy "
    "holds now will be lost.\n\nOverwrite the floppy in drive A: ?";
constexpr UINT kOverwriteQuestionType = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// What a run shows as it goes, at the moments it is due: the dialogs show it in their boxes and
// progress bar, quorvane-cli on its lines.
class IImageView {
public:
    virtual ~IImageView() = default;
    // A box captioned kCaption, of the given type (an OK button and an icon).
    virtual void Box(const CString& text, UINT type) = 0;
    // A question captioned kCaption, of the given type (its buttons, icon and default button);
    // returns the button pressed.
    virtual int Ask(const CString& text, UINT type) = 0;
    // The standard report of a file error, which ended the run.
    virtual void FileError(const CFileException& error) = 0;
    // The run begins its tracks: the bar empties and takes one step per track.
    virtual void BeginTracks(int tracks) = 0;
    // One more track done.
    virtual void TrackDone() = 0;
};

// Where a making or a copying run stopped, for a caller that goes on (quorvane-cli); the dialogs
// show their boxes only.
struct ImageReport {
    enum class Stop {
        NotStarted,       // no name, or the file could not be opened
        Complete,         // every track done
        TrackUnreadable,  // making: the track after those done could not be read
        TrackUnwritten,   // copying: the track after those done could not be written whole
        ImageEnded,       // copying: the file held nothing for the track after those done
        Declined,         // copying: the disk was not to be overwritten; nothing was written
        OtherSize,        // copying: the image is of another floppy's size; nothing was written
        FileError,        // the file could not be read, written or closed (the report was shown)
        Interrupted,      // a signal from outside ended the run after the tracks done (no box)
    };
    Stop stop = Stop::NotStarted;
    // The tracks done in the image's order: written whole to the file (making), or to the disk
    // (copying; the last of them may hold the file's last bytes and what the buffer held after).
    int tracksDone = 0;
    // Copying: the bytes read from the file (OtherSize: the file's size).
    std::uint64_t fileBytes = 0;
    // OtherSize: the floppies the image and the disk in drive A: are of.
    const drive::Format* imageFormat = nullptr;
    const drive::Format* diskFormat = nullptr;
    // Making: the name in the image's folder that an image cut short was kept under beside the
    // file of its name, which stays as it was; empty when there is none.
    std::string keptAs;
};

// What OtherSize means, in a sentence that names the file as the caller names it.
std::string OtherSizeText(const std::string& file, const ImageReport& report);

// A written track that read back otherwise than it was written; sectors by linear number.
struct TrackMismatch {
    int track = 0;  // in the image's order: cylinder × 2 + head
    std::vector<int> different;
    std::vector<int> unreadable;
};

// What reading back the tracks of a copy found.
struct ReadBackReport {
    int tracksRead = 0;
    // In the order of the tracks; empty when every one read back as written.
    std::vector<TrackMismatch> mismatches;
};

// What a rescue is asked to write.
struct RescueRequest {
    CString imageFile;
    CString mapFile;
    // How many more times each sector still unreadable is read.
    int retries = 0;
    // The program named in the map's header.
    CString writer;
};

struct RescueReport {
    // Succeeded when the image and the map were written whole, whatever sectors were unreadable;
    // Failed when drive A: could not be opened or a file error (already reported) ended the run.
    Outcome outcome = Outcome::Failed;
    // The linear sectors that could not be read; zeros in the image, "-" in the map.
    std::set<std::uint32_t> unreadable;
    // The track at which the run stopped when drive A: could not be opened; -1 otherwise.
    int stoppedAtTrack = -1;
    // Why the map of an earlier run was not taken up; nothing was read or written then.
    enum class Refusal {
        None,
        MapUnreadable,  // mapError says why
        OtherDisk,      // the map describes mapBytes, not the disk
        OtherImage,     // the image holds imageBytes: more than the disk, or not firstMissing,
                        // a sector the map marks read
    };
    Refusal refusal = Refusal::None;
    std::string mapError;
    std::uint64_t mapBytes = 0;
    std::uint64_t imageBytes = 0;
    std::uint32_t firstMissing = 0;
    std::uint64_t diskBytes = 0;  // the disk's size
};

// Whether a copy keeps what it writes, for ReadBack.
enum class Keep { Nothing, WrittenTracks };

}  // namespace image

// The image engine: window-less, over the caller's sector access (whose owner owns the boxes the
// access shows itself), showing what it meets through the caller's view. Every run reads or
// writes drive A: one track a call (18 sectors on a 1.44 MB disk), in the image's order, over
// every track of the disk's geometry, which each run takes anew from the disk's size (or, where
// the drive cannot tell it, from the boot sector).
class CImageEngine {
public:
    CImageEngine(CSectorAccess& access, image::IImageView& view);

    // The disk's tracks (160 on a 1.44 MB disk) read into the file named fileName in disk order,
    // until a track fails; the file is replaced without a question and keeps the whole tracks read
    // before a failure. Every outcome shown; succeeded only when the whole image was written.
    Outcome MakeImage(const CString& fileName, image::ImageReport& report);

    // The file named fileName written to the floppy a track at a time (9,216 bytes on a 1.44 MB
    // disk), for as long as it lasts and up to the disk's tracks, until a write fails; every
    // outcome shown. Before the first write the view is asked kOverwriteQuestion, and only Yes
    // writes. Succeeded only when every track was written. With Keep::WrittenTracks the tracks
    // written are kept for ReadBack.
    Outcome CopyImage(const CString& fileName, image::ImageReport& report,
                      image::Keep keep = image::Keep::Nothing);

    // Reads back every track that the last copy kept and compares it with what was written.
    image::ReadBackReport ReadBack();

    // Reads the disk into the image file in the image's order, a track at a time. A track that
    // fails is read again sector by sector, and each sector still unreadable request.retries more
    // times; what stays unreadable is zeros. Where the map file exists, the run goes on from it:
    // only the sectors it does not mark read are read, into the image file in place, and a map
    // that does not fit the image file (or the disk) is refused. Otherwise both files are made
    // anew. After every track the image is flushed and the map, a GNU ddrescue mapfile of the
    // whole disk, written beside its name and renamed over it, so that a run cut off anywhere
    // leaves a map of what the image holds. A file error is shown and ends the run.
    image::RescueReport Rescue(const image::RescueRequest& request);

private:
    // The geometry of the disk for a run, its layout set in the access from the disk's size.
    drive::Geometry BeginRun();
    // Reads the sectors of one track that states does not mark read into the image, in place,
    // and marks each read or unreadable; false when drive A: could not be opened.
    bool RescueTrack(const drive::Geometry& geometry, int cylinder, int head, int retries,
                     CFile& image, std::string& states);

    struct WrittenTrack {
        int cylinder;
        int head;
        std::vector<BYTE> bytes;
    };

    CSectorAccess& m_access;
    image::IImageView& m_view;
    std::vector<WrittenTrack> m_written;
};
