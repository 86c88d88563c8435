// What quorvane-cli's commands share: the notes, the end of each file, and the run of --all.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <ostream>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "floppy/DosTime.h"
#include "floppy/Fat12.h"
#include "platform/output/OutputFile.h"
#include "platform/system/Interruption.h"
#include "platform/ui/App.h"
#include "platform/ui/Runtime.h"

namespace cli {
namespace {

using ui::console::ConsoleStreams;

// A sound floppy's files share no cluster, so together they fit in its data area (2,847 sectors,
// 1,457,664 bytes, on a 1.44 MB disk). A damaged FAT can run chains into each other, so a run is
// allowed four times that; a disk that asks for more (tens of thousands of rows, each a chain
// through the whole disk) is crafted or garbage, and --all stops before it.
std::uint64_t MostBytesOfARun(const fat12::Layout& layout) {
    // The leading 4ull carries the whole product in 64 bits. A 1.44 MB disk gives 4 * 2,847 * 512
    // = 5,830,656 bytes.
    return 4ull * static_cast<std::uint64_t>(layout.DataSectors()) * fat12::kBytesPerSector;
}

// The most a file's copy can write: its size in whole sectors, never more than the data area.
std::uint64_t MostBytes(const fat12::Layout& layout, const fat12::DirEntry& entry) {
    // Whole sectors are the right bound for both output lengths, since a run with --whole-sectors
    // keeps the last sector uncut.
    return std::uint64_t{fat12::SectorsOf(layout, entry.size)} * fat12::kBytesPerSector;
}

// Errors after which no further file can be written to the destination.
bool IsFull(int error) {
#ifdef EDQUOT
    // EDQUOT is not defined on every platform, hence the guard; an exhausted quota ends the run
    // just as a full disk does.
    if (error == EDQUOT) {
        return true;
    }
#endif
    return error == ENOSPC || error == EFBIG;
}

// Both kinds of run end a file here. ForEveryFile passes a trimmed path for the note and the
// untrimmed one for the report, while the overload for a single file passes the typed path as
// both. The state comes back unchanged, so that the call can be tallied directly.
FileState EndOfOne(const Run& run, const CString& notePath, const CString& diskPath,
                   FileState state, const fat12::CopyReport& report, const std::string& outputPath,
                   WithRemarks withRemarks, EndNoted endNoted) {
    NoteFile(run.streams, withRemarks, ShownPath(notePath, run.streams.errIsTerminal), report,
             run.listing, endNoted);
    if (run.report) {
        run.report->Add(state, diskPath, outputPath, report);
    }
    return state;
}

// The entry's time of last change, which DOS keeps in local time, given to the output that the
// copy made in folder.
void KeepTime(const Run& run, const sys::Folder& folder, const fat12::CopyReport& report) {
    // Only a finished copy whose entry gave a time gets one; any other output keeps the time it
    // was written at.
    if (!run.keepTimes || report.stop != fat12::CopyReport::Stop::Copied || !report.modified) {
        return;
    }
    // std::tm counts years from 1900 and months from 0, so March 1994 is stored as 94 and 2.
    std::tm local{};
    local.tm_year = report.modified->year - 1900;
    local.tm_mon = report.modified->month - 1;
    local.tm_mday = report.modified->day;
    local.tm_hour = report.modified->hour;
    local.tm_min = report.modified->minute;
    local.tm_sec = report.modified->second;
    // The entry does not say whether daylight saving was in force, so mktime is left to work it
    // out for that date; a fixed 0 would shift summer times by an hour.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    const std::string& name = report.keptAs.empty() ? report.outputName : report.keptAs;
    // A time that mktime cannot represent never reaches SetModified. Either failure is only noted:
    // the data is already written, so the file's state stays as it was.
    if (seconds == static_cast<std::time_t>(-1) || !folder.SetModified(name, seconds)) {
        Note(run.streams, name + ": its time of last change could not be set");
    }
}

}  // namespace

std::string EntryColumns(const fat12::DirEntry& entry) {
    return fat12::IsoText(fat12::ModifiedTime(entry)) + '\t' +
           fat12::AttributeLetters(entry.attribute);
}

// For work that can follow just one table: Both becomes First, and a copy chosen with --fat is
// kept.
fat12::FatCopies OneFatCopy(const Run& run) {
    return run.fatCopies == fat12::FatCopies::Both ? fat12::FatCopies::First : run.fatCopies;
}

// Expects the clusters in ascending order without repeats, because a run grows only while the next
// number is exactly one higher: 5, 6, 7, 9 is shown as "5-7, 9".
void NoteDifferingCopies(const Run& run, const std::vector<int>& clusters) {
    if (clusters.empty()) {
        return;
    }
    // Runs of neighbouring clusters as "first-last"; a copy full of garbage differs everywhere,
    // so the first runs stand for the rest.
    constexpr int kShownRuns = 12;
    std::string runs;
    int shown = 0;
    std::size_t i = 0;
    while (i < clusters.size() && shown < kShownRuns) {
        std::size_t j = i;
        while (j + 1 < clusters.size() && clusters[j + 1] == clusters[j] + 1) {
            ++j;
        }
        runs += (runs.empty() ? "" : ", ") + std::to_string(clusters[i]) +
                (j > i ? "-" + std::to_string(clusters[j]) : "");
        ++shown;
        i = j + 1;
    }
    // Here i is at the first cluster not shown, so the remainder counts clusters and not runs: 20
    // isolated clusters give twelve numbers "and 8 more".
    if (i < clusters.size()) {
        runs += " and " + std::to_string(clusters.size() - i) + " more";
    }
    Note(run.streams, "the two FAT copies differ in the entr" +
                          std::string(clusters.size() == 1 ? "y of cluster " : "ies of clusters ") +
                          runs +
                          "; a chain that the first copy breaks and the second gives whole is "
                          "taken from the second (--fat 1 or --fat 2 follows one copy alone)");
}

void Note(const ConsoleStreams& streams, const std::string& text) {
    streams.err << AfxGetAppName() << ": " << text << '\n';
    streams.err.flush();
}

void ShowLayout(const Run& run) {
    run.streams.out << "disk: " << fat12::Describe(run.layout) << " ("
                    << fat12::DescribeSource(run.layout) << ")\n";
}

// A refused layout gives false after its reason is noted; a contradiction is noted too, but the
// layout still counts as usable.
bool LayoutUsable(const Run& run) {
    if (run.layout.Refused()) {
        Note(run.streams, fat12::RefusalText(run.layout));
        return false;
    }
    if (const std::string note = fat12::ContradictionNote(run.layout); !note.empty()) {
        Note(run.streams, note);
    }
    return true;
}

void NoteWalkDamage(const Run& run, const fat12::WalkDamage& damage, bool rootRead,
                    const std::string& verb) {
    const auto shown = [&run](const CString& path) {
        return ShownPath(path, run.streams.errIsTerminal);
    };
    for (const std::string& line : fat12::WalkDamageLines(damage, rootRead, verb, shown)) {
        Note(run.streams, line);
    }
    // The report gets a row for each gap with the directory's path as it is on the disk, not the
    // form made for showing on the error stream.
    if (run.report) {
        for (const fat12::Gap& gap : damage.gaps) {
            run.report->AddLeftOut(fat12::DirectoryPath(gap.directory), fat12::GapWord(gap.kind));
        }
    }
}

// An unread root means there is nothing reliable to list, so it is a failure; damage further down
// still leaves a partial listing, which counts as damaged.
int ListingStatus(const Run& run, const fat12::WalkDamage& damage, bool rootRead) {
    if (!rootRead || damage.RootUnread(run.layout.layout.RootDirSectors())) {
        return kExitFailed;
    }
    return damage.Any() ? kExitDamaged : kExitSucceeded;
}

// The numeric maximum would be wrong here: kExitDamaged is 3 and kExitFailed is 1, yet failure
// outranks damage. Only success, failure and damage may be passed in, as another status would come
// out as success.
int Worse(int a, int b) {
    if (a == kExitFailed || b == kExitFailed) {
        return kExitFailed;
    }
    return a == kExitDamaged || b == kExitDamaged ? kExitDamaged : kExitSucceeded;
}

// For a command that copies a single file into the current folder; ForEveryFile sets times through
// the directory its writer hands over, so it uses the other overload.
FileState EndOfOne(const Run& run, const CString& typed, FileState state,
                   const fat12::CopyReport& report, EndNoted endNoted) {
    if (const auto current = sys::Folder::Current()) {
        KeepTime(run, *current, report);
    }
    // The report names an output only for a finished copy, and the name it was kept under takes
    // precedence over the one first chosen.
    return EndOfOne(run, typed, typed, state, report,
                    report.stop != fat12::CopyReport::Stop::Copied ? std::string()
                    : report.keptAs.empty()                        ? report.outputName
                                                                   : report.keptAs,
                    run.quiet ? WithRemarks::No : WithRemarks::Yes, endNoted);
}

// Copies the files in the order given and returns the status of the tally. The writer picks the
// directory and bare name for each file and calls copy with them; fat may be null, which only
// drops the remark about the second copy.
int ForEveryFile(const Run& run, const char* verb, const char* done,
                 const std::vector<TreeFile>& files,
                 const std::vector<std::vector<CString>>& folders, const fat12::FatTable* fat,
                 const std::function<Copied(const TreeFile&, const CString& bareName,
                                            std::shared_ptr<const sys::Folder> directory)>& copy) {
    TreeWriter writer(run.driveA, [&](const std::string& text) { Note(run.streams, text); });
    if (!writer.Ready()) {
        Note(run.streams, std::string("cannot hold the destination open: ") + std::strerror(errno));
        return kExitFailed;
    }
    // Said once for the whole run, since the end of each file is noted below without remarks.
    if (!run.quiet && fat != nullptr && fat->SecondCopyUsed()) {
        Note(run.streams, kSecondFatCopyRemark);
    }
    // The files are flushed to the device once, at the end.
    COutputBatch batch;
    Tally tally;
    // The first cluster of each file made in this run, with its path as shown.
    std::map<std::uint16_t, std::string> starts;
    std::uint64_t written = 0;
    bool stopped = false;
    for (const TreeFile& file : files) {
        // Looked at between files, before anything is made for the next one. Only that next file
        // gets a report row, and RunCommand later replaces the status with 128 plus the signal.
        if (sys::Interruption() != 0) {
            if (run.report) {
                run.report->AddLeftOut(file.diskPath, "interrupted");
            }
            stopped = true;
            break;
        }
        const CString path = fat12::TrimmedPath(file.diskPath);
        const std::string shown = ShownPath(path, run.streams.errIsTerminal);
        // An empty file reads no cluster, whatever its entry names.
        if (const auto earlier = starts.find(file.entry.firstCluster);
            file.entry.size != 0 && earlier != starts.end()) {
            Note(run.streams, shown + " is not copied: its chain starts at cluster " +
                                  std::to_string(file.entry.firstCluster) + ", as that of " +
                                  earlier->second + ", " + done + " earlier in this run");
            continue;
        }
        const std::uint64_t most = MostBytesOfARun(run.layout.layout);
        // Tested before the copy, with the most it could write. On a 1.44 MB disk with 5,830,000
        // bytes written, a 1,000-byte file counts as 1,024 and would reach 5,831,024, past
        // 5,830,656, so the run stops; landing exactly on the bound is allowed.
        if (written + MostBytes(run.layout.layout, file.entry) > most) {
            Note(run.streams, "stopping before " + shown + ": the files of this run would pass " +
                                  std::to_string(most) +
                                  " bytes, four times a floppy's data area, more than the files "
                                  "of any real floppy can need; the files " +
                                  done + " so far stay");
            if (run.report) {
                run.report->AddLeftOut(file.diskPath, "run-bound");
            }
            // Counted as a failure so that a run cut off here cannot end with the status of
            // success.
            tally.Add(FileState::Failed);
            stopped = true;
            break;
        }
        if (!run.quiet) {
            run.streams.out << AfxGetAppName() << ": " << verb << " "
                            << ShownPath(path, run.streams.outIsTerminal) << '\n';
            // Flushed before the copy starts, so that this line comes ahead of the notes about the
            // same file on the error stream.
            run.streams.out.flush();
        }
        std::string outputPath;
        const Copied copied = writer.Write(
            file,
            [&](const CString& bareName, std::shared_ptr<const sys::Folder> directory) {
                const Copied made = copy(file, bareName, directory);
                // The time is set through the directory the output was made in, because the
                // current folder may be a different one.
                KeepTime(run, *directory, made.report);
                return made;
            },
            outputPath);
        tally.Add(EndOfOne(run, path, file.diskPath, copied.state, copied.report, outputPath,
                           WithRemarks::No, copied.endNoted));
        // Adds what was really written, failed copies included, and not the estimate used for the
        // test above.
        written += copied.report.bytesWritten;
        // Only a successful copy claims its starting cluster, so after a failed one another entry
        // with the same start is still tried.
        if (copied.outcome == Outcome::Succeeded && file.entry.size != 0) {
            starts.emplace(file.entry.firstCluster, shown);
        }
        // Checked after the tally and the report, so the file that filled the destination is
        // itself accounted for.
        if (IsFull(copied.report.outputError)) {
            Note(run.streams, "the destination is full (" +
                                  std::string(std::strerror(copied.report.outputError)) +
                                  "): stopping; what was written stays");
            stopped = true;
            break;
        }
    }
    // The directories that no file made, empty ones on the disk, are made too.
    for (auto folder = folders.begin(); !stopped && folder != folders.end(); ++folder) {
        // A folder that cannot be made counts as a failure, but the remaining ones are still
        // tried.
        if (!writer.MakeFolder(*folder)) {
            tally.Add(FileState::Failed);
        }
    }
    // Reached after an early stop as well, so the files already written are flushed too; a failed
    // flush spoils the status even if each copy succeeded.
    if (!batch.Finish()) {
        Note(run.streams,
             std::string("cannot flush the files to the disk: ") + std::strerror(errno));
        tally.Add(FileState::Failed);
    }
    // With --quiet the summary appears only when something went wrong.
    if (!run.quiet || tally.Status() != kExitSucceeded) {
        Note(run.streams, tally.Summary());
    }
    return tally.Status();
}

void NoteIfNotPassedBack(const ConsoleStreams& streams, const CString& path,
                         const char* allDoesIt) {
    // ShownPath turns both characters into "?", so the printed line, given back as PATH, would
    // name a different path; allDoesIt is the caller's wording of what to use instead.
    if (!PassesBack(path)) {
        streams.err << AfxGetAppName() << ": the path " << ShownPath(path, streams.errIsTerminal)
                    << " holds a line break or a NUL, shown as \"?\"; " << allDoesIt << '\n';
    }
}

}  // namespace cli
