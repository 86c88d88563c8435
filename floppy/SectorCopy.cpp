/*
 * Copies sectors one at a time from the floppy to an output, in the order the source gives them,
 * until the wanted count is written, the source cannot advance or the copy is ended early. A pass
 * reads the current sector, writes it, updates the report and only then advances the source, which
 * is handed that report. Every ending closes or abandons the output before taking its kept name,
 * and the failure boxes come later because their text is built from the report.
 */
#include "floppy/SectorCopy.h"

#include <algorithm>

#include "floppy/CopyNotes.h"
#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/Output.h"
#include "platform/Report.h"
#include "platform/system/Interruption.h"

namespace fat12 {

CopyEnd CopySectors(CSectorAccess& access, const Layout& layout, ISectorSource& source,
                    IOutput& output, IReporter& boxes, const std::function<void()>& progress,
                    const SectorCopy& copy, CopyReport& report) {
    using End = CopyReport::End;
    // What a copy that does not end whole leaves is kept beside a file of its name, never over
    // it; the notes name both.
    const auto abandon = [&] {
        output.Abandon();
        report.keptAs = output.KeptAs();
    };
    // With closed true the output was already closed or abandoned, so only the kept name is
    // fetched. The error is taken first, before abandoning could change it.
    const auto writeFailed = [&](bool closed) {
        report.end = End::WriteError;
        report.outputError = output.LastError();
        if (closed) {
            report.keptAs = output.KeptAs();
        } else {
            abandon();
        }
        boxes.Report(WithLines(copy.cannotWriteText, KeptLines(report)), copy.fileErrorCaption,
                     MB_OK | MB_ICONEXCLAMATION);
        return CopyEnd::WriteFailed;
    };
    constexpr auto kSectorBytes = static_cast<std::uint64_t>(kBytesPerSector);
    const std::uint64_t limit = copy.length == OutputLength::EntrySize
                                    ? std::uint64_t{copy.entrySize}
                                    : copy.sectors * kSectorBytes;
    while (report.sectorsWritten < copy.sectors) {
        // Interrupted from outside (a signal, the window closed): ended as a Cancel ends it.
        if (sys::Interruption() != 0) {
            report.end = End::Cancelled;
            abandon();
            return CopyEnd::Cancelled;
        }
        const int linear = source.Current();
        // Null means the drive could not be opened; a sector that merely failed to read still
        // comes back, marked unread.
        const auto sector = access.ReadSectors(layout.ToChs(linear), 1, false);
        if (!sector) {
            if (copy.onUnreadable == OnUnreadable::Stop) {
                abandon();
                boxes.Report(WithLines(copy.unreadableText, KeptLines(report)),
                             copy.unreadableCaption, MB_OK | MB_ICONEXCLAMATION);
                return CopyEnd::Unreadable;
            }
            if (boxes.Report(copy.unreadableText, copy.unreadableCaption,
                             MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
                report.end = End::Cancelled;
                abandon();
                return CopyEnd::Cancelled;
            }
            // The source has not advanced, so the same sector is tried again.
            continue;
        }
        if (copy.progressStep == ProgressStep::BeforeWrite) {
            progress();
        }
        const std::uint64_t offset = report.sectorsWritten * kSectorBytes;
        // With an entry size of 1000 and three sectors, the writes are 512, 488 and 0 bytes.
        const auto bytes =
            static_cast<std::size_t>(std::min(kSectorBytes, limit > offset ? limit - offset : 0));
        if (!output.Write(sector->Data(), bytes)) {
            return writeFailed(false);
        }
        // An unread sector is written all the same, so later ones keep their offsets; its place in
        // the output and on disk is noted.
        if (sector->IsUnread(0)) {
            report.filler.push_back({report.sectorsWritten, linear});
        }
        ++report.sectorsWritten;
        report.bytesWritten += bytes;
        if (copy.progressStep == ProgressStep::AfterWrite) {
            progress();
        }
        // Stopping here still leads to the normal close below, even with fewer sectors than asked
        // for.
        if (!source.Advance(report)) {
            break;
        }
    }
    // Closed before the caller says a word of success: a file that could not be closed cleanly is
    // no success.
    if (!(copy.completes == Completes::Yes ? output.Close() : output.Abandon())) {
        return writeFailed(true);
    }
    report.keptAs = output.KeptAs();
    return CopyEnd::Closed;
}

}  // namespace fat12
