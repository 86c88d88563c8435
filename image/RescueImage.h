#pragma once

#include <cstdint>
#include <set>

#include "floppy/Outcome.h"
#include "platform/Types.h"

class CProgressCtrl;

// The rescue image of a damaged disk: every sector that can be read, read once, and a map of
// those that cannot, so that the worn floppy need not be read again.
namespace image {

struct RescueReport {
    // Succeeded when the image and the map were written whole, whatever sectors were unreadable;
    // Failed when drive A: could not be opened or a file error (already reported) ended the run.
    Outcome outcome = Outcome::Failed;
    // The linear sectors that could not be read; zeros in the image, "-" in the map.
    std::set<std::uint32_t> unreadable;
    // The track at which the run stopped when drive A: could not be opened; -1 otherwise.
    int stoppedAtTrack = -1;
};

// Reads all 160 tracks of drive A: into imageFile in the image's order, one track a call. A
// track that fails is read again sector by sector, and each sector still unreadable `retries`
// more times. Then writes mapFile, a GNU ddrescue mapfile of the whole disk. Both files are
// replaced; a file error is shown as the standard report and ends the run. The bar steps once
// per track.
RescueReport RescueImage(const CString& imageFile, const CString& mapFile, int retries,
                         CProgressCtrl& progress);

}  // namespace image
