#pragma once

#include <cstdint>

#include "platform/ui/Afx.h"

class CDialog;
class CProgressCtrl;

// What the make-image and copy-image dialogs do alike.
namespace image {

// The caption of every box of both dialogs.
constexpr const char* kCaption = "Quorvane";

// Where a run of either dialog stopped, for a caller that goes on (quorvane-cli); the dialogs
// show their boxes only.
struct ImageReport {
    enum class Stop {
        NotStarted,       // no name, or the file could not be opened
        Complete,         // every track done
        TrackUnreadable,  // making: the track after those done could not be read
        TrackUnwritten,   // copying: the track after those done could not be written whole
        ImageEnded,       // copying: the file held nothing for the track after those done
        FileError,        // the file could not be read, written or closed (the report was shown)
    };
    Stop stop = Stop::NotStarted;
    // The tracks done in the image's order: written whole to the file (making), or to the disk
    // (copying; the last of them may hold the file's last bytes and what the buffer held after).
    int tracksDone = 0;
    // Copying: the bytes read from the file.
    std::uint64_t fileBytes = 0;
};

// "&Browse": the open-file dialog picks the image's name; the stored name goes back into the
// edit box whether or not a file was picked, replacing what was typed since it was last taken.
void BrowseForImage(CDialog& dialog, CString& fileName);

// Empties the bar and gives it one step per track of the disk.
void PrepareTrackProgress(CProgressCtrl& progress);

}  // namespace image
