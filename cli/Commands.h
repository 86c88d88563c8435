#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/Reporting.h"
#include "cli/Tree.h"
#include "floppy/CopyReport.h"
#include "floppy/DirectoryWalk.h"
#include "floppy/FatTable.h"
#include "floppy/Layout.h"
#include "floppy/Outcome.h"
#include "platform/Types.h"
#include "platform/ui/console/ConsoleBackend.h"

namespace CLI {
class App;
}
namespace drive {
class IDrive;
}

// What quorvane-cli's commands share, for the units that hold them.
namespace cli {

// A line on standard error, after the tool's name.
void Note(const ui::console::ConsoleStreams& streams, const std::string& text);

// The columns that --long gives an entry: its time of last change in ISO 8601 as DOS keeps it
// (local time; "-" for none) and its attributes as fat12::AttributeLetters writes them.
std::string EntryColumns(const fat12::DirEntry& entry);

struct Run;

// The notes for what kept files from a listing, and a report row for each directory it left out;
// verb says what a typed path there still does ("recovers").
void NoteWalkDamage(const Run& run, const fat12::WalkDamage& damage, bool rootRead,
                    const std::string& verb);

// The status of a listing (or of the listing a run of --all began with): failed when nothing at
// all could be read (no disk, no root directory), damaged when something was left out.
int ListingStatus(const Run& run, const fat12::WalkDamage& damage, bool rootRead);

// The worse of two statuses: failed before damaged before whole.
int Worse(int a, int b);

// The note for a listed path that no line of output can name; allDoesIt says what reaches it.
void NoteIfNotPassedBack(const ui::console::ConsoleStreams& streams, const CString& path,
                         const char* allDoesIt);

// What the options ask of every file of a run, and where its report goes.
struct Run {
    const ui::console::ConsoleStreams& streams;
    drive::IDrive& driveA;
    bool quiet;
    fat12::OutputLength length;
    ReportFile* report;   // null without --report
    const char* listing;  // the command whose listing shows what can be done: "list", "deleted"
    // The disk's layout, read once for the run (or as --format names it).
    const fat12::DiskLayout& layout;
    // Each output gets the time of last change of its entry (not with --no-times).
    bool keepTimes;
    // Who answers the questions: --yes, --no, or the user on a terminal (Default).
    ui::console::Answer answer;
    // The FAT copies that recovery reads: both, or the one --fat names alone.
    fat12::FatCopies fatCopies;
};

// The FAT copies that a command which takes no chain from the second copy reads: the first as
// the dialogs read it, or the copy that --fat names.
fat12::FatCopies OneFatCopy(const Run& run);

// The note, said once, that names the clusters whose entries the two FAT copies read differently.
// clusters as FatTable::DifferingClusters gives them; nothing when there are none.
void NoteDifferingCopies(const Run& run, const std::vector<int>& clusters);

// For a command that reads the disk's files: false, with the reason said, when its boot sector
// describes a FAT16 or FAT32 file system; otherwise true, after saying once that a boot sector
// that contradicts the disk was not believed.
bool LayoutUsable(const Run& run);

// The line before a long listing that names the disk's format and where its layout came from.
void ShowLayout(const Run& run);

// The notes and the report line for one file done by its path (shown as typed); its state.
FileState EndOfOne(const Run& run, const CString& typed, FileState state,
                   const fat12::CopyReport& report, EndNoted endNoted = EndNoted::No);

// --all: with fat, the FAT read once for the run (null when none was read), runs copy for every
// file in turn inside its directory of the disk's tree, recreated
// under the current directory (the destination), with the bare name to create there; no file of
// the run replaces another. Then each of folders (shown names, as TreeGatherer gives them) that
// no file made is made, empty, unless the run stopped; one that cannot be made counts as failed. A
// file whose first cluster an earlier file of the run had is not done again, the run stops before
// its files pass four times a floppy's data area and at the first file that finds the destination
// full, and the files are flushed to the device once at the end. verb names the operation in the
// line printed before each file ("undeleting"), done in the notes ("undeleted"). That the FAT came
// from its second copy is said once, before the files. A summary line ends the run. The exit
// status: failed when any file failed, else damaged when any is, else whole.
int ForEveryFile(const Run& run, const char* verb, const char* done,
                 const std::vector<TreeFile>& files,
                 const std::vector<std::vector<CString>>& folders, const fat12::FatTable* fat,
                 const std::function<Copied(const TreeFile&, const CString& bareName,
                                            std::shared_ptr<const sys::Folder> directory)>& copy);

// A file that a command's arguments name, as the system spells it (a relative name in the
// destination), for the checks made before anything is written.
struct NamedFile {
    std::string named;  // as the command line names it: "--report r.txt", "make-image a.img"
    std::string path;
    enum class Role { Output, Input } role;
};

// A command of the tool, as the unit that holds it adds it to the command line.
struct Command {
    CLI::App* words;
    // The command whose listing shows what this one can do, for the notes ("list").
    const char* listing;
    // Why the parsed command cannot run (an argument it needs is missing), or empty; null when
    // the command line's own rules say all.
    std::function<std::string()> lacking;
    // Runs the parsed command in the destination; the exit status.
    std::function<int(const Run&)> run;
    // The files that the parsed command's arguments name; null when none.
    std::function<std::vector<NamedFile>()> files;
};

// Each unit's commands, added to the tool's command line; their values live in the commands.
std::vector<Command> AddRecoverCommands(CLI::App& app);   // RecoverCommands.cpp
std::vector<Command> AddUndeleteCommands(CLI::App& app);  // UndeleteCommands.cpp
std::vector<Command> AddImageCommands(CLI::App& app);     // ImageCommands.cpp
std::vector<Command> AddMapCommands(CLI::App& app);       // MapCommand.cpp

}  // namespace cli
