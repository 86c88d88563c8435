#pragma once

#include <cstdint>
#include <functional>

#include "floppy/CopyReport.h"
#include "floppy/Layout.h"

class CSectorAccess;
class IOutput;
class IReporter;

namespace fat12 {

// Where the sectors of a copy come from, in the order the output takes them: the engine's walk
// of the disk (a file's chain, an undeletion's gathering).
class ISectorSource {
public:
    // The linear number of the sector that the output takes next.
    virtual int Current() const = 0;
    // Steps past the sector just written (report.sectorsWritten counts it already), noting in
    // report what the step meets; false when the file ends there.
    virtual bool Advance(CopyReport& report) = 0;

protected:
    ~ISectorSource() = default;
};

// When the progress bar steps for a sector: before its bytes are written, or after.
enum class ProgressStep { BeforeWrite, AfterWrite };

// What a sector that cannot be read at all (the drive could not be opened) does to a copy.
enum class OnUnreadable {
    AskToGoOn,  // a box with OK and Cancel: OK reads the sector again, Cancel ends the copy
    Stop,       // the output is closed as it stands, then a box says so
};

// Whether the sectors a copy is given make the whole file: an undeletion that finds too few free
// clusters knows before it starts that its output cannot be whole, however well it is written.
enum class Completes { Yes, No };

// How one copy goes: its bounds, its policies and the texts of its boxes.
struct SectorCopy {
    // At most this many sectors reach the output, the last whole or cut at the entry's size.
    std::uint32_t sectors = 0;
    OutputLength length = OutputLength::WholeSectors;
    std::uint32_t entrySize = 0;
    ProgressStep progressStep = ProgressStep::BeforeWrite;
    OnUnreadable onUnreadable = OnUnreadable::AskToGoOn;
    // An output that does not complete its file is ended as one that was not whole: it never
    // takes the place of a file of its name.
    Completes completes = Completes::Yes;
    const char* unreadableText = "";
    const char* unreadableCaption = "";
    const char* cannotWriteText = "";  // the output could not take a sector, or be closed
    const char* fileErrorCaption = "";
};

enum class CopyEnd {
    Closed,       // the output holds what the source gave and is closed (kept beside a file of
                  // its name, with report.keptAs, when it does not complete its file)
    Cancelled,    // the user ended the copy at an unreadable sector, or a signal came; abandoned
    Unreadable,   // a sector could not be read, so the copy stopped; the output is closed
    WriteFailed,  // the output could not take a sector or be closed; the box said so
};

// Copies the sectors that source names, one read of one sector each, into output, which is
// open: each sector's bytes up to copy's bounds, a sector that came back unread as filler in
// report (only once its bytes are written), progress stepped once per sector written. report
// counts the sectors and bytes written; a failed write or close is its end, with the system's
// error. The boxes go to boxes.
CopyEnd CopySectors(CSectorAccess& access, const Layout& layout, ISectorSource& source,
                    IOutput& output, IReporter& boxes, const std::function<void()>& progress,
                    const SectorCopy& copy, CopyReport& report);

}  // namespace fat12
