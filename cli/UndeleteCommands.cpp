// quorvane-cli's undelete commands: the deleted-file listing, with what the gathering would find
// for each file, and undeletion by path or of every listed file.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "floppy/FatTable.h"
#include "floppy/PathSearch.h"
#include "floppy/SectorAccess.h"
#include "platform/ui/App.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"
#include "undelete/FileUndeleter.h"
#include "undelete/Gathering.h"
#include "undelete/UndeletableFiles.h"

namespace cli {
namespace {

using ui::console::ConsoleStreams;
using undelete::GatherState;

// What an undeletion that is not contiguous may hold. A short one's note says where the output
// ends, which the report's notes then leave out.
EndNoted NoteState(const ConsoleStreams& streams, const CString& path,
                   const undelete::Gathering& gathering) {
    if (gathering.state == GatherState::Contiguous) {
        return EndNoted::No;
    }
    Note(streams, ShownPath(path, streams.errIsTerminal) + ": " +
                      undelete::StateWord(gathering.state) + ": " + undelete::StateNote(gathering));
    return gathering.state == GatherState::Short ? EndNoted::Yes : EndNoted::No;
}

// Once for each deleted folder that the listing looked into, where it is first met.
void NoteDeletedFolders(const ConsoleStreams& streams, const std::vector<UndeletableFile>& files) {
    std::set<CString> told;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const CString& path = it->row.path;
        const std::size_t end = path.rfind('\\');
        if (end == CString::npos ||
            path.find(static_cast<char>(fat12::DirEntry::kDeleted)) >= end ||
            !told.insert(path.substr(0, end)).second) {
            continue;
        }
        Note(streams, ShownPath(fat12::TrimmedPath(path.substr(0, end)), streams.errIsTerminal) +
                          ": a deleted folder whose first cluster still holds it: its files are "
                          "listed as deleted ones, those that still look live too, since they "
                          "were deleted with it");
    }
}

int ListDeleted(const Run& run, bool withState) {
    const ConsoleStreams& streams = run.streams;
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    CSectorAccess access(run.driveA, AfxUnownedBoxes());
    access.SetDiskLayout(run.layout);
    fat12::WalkDamage damage;
    const auto files = UndeletableFileEntries(access, &damage);
    NoteWalkDamage(run, damage, files.has_value(), "undeletes");
    const int status = ListingStatus(run, damage, files.has_value());
    if (status == kExitFailed) {
        return status;
    }
    std::optional<fat12::FatTable> fat;
    if (withState && !files->empty()) {
        fat = fat12::FatTable::Read(access, fat12::FatTable::SectorFallback::No, OneFatCopy(run));
        if (!fat) {
            Note(streams, "the FAT could be read from neither copy: no state can be given");
            return kExitFailed;
        }
    }
    std::map<CString, int> named;
    for (const auto& file : *files) {
        ++named[file.row.path];
    }
    if (withState) {
        NoteDeletedFolders(streams, *files);
    }
    for (const auto& [row, entry, longName] : *files) {
        NoteIfNotPassedBack(streams, row.path, "undelete --all undeletes it");
        // A file of the root typed alone is sought with the deleted mark in place of its first
        // character: a live file whose name holds the mark elsewhere is listed but not found so.
        if (row.path.find('\\') == CString::npos &&
            static_cast<BYTE>(row.path.front()) != fat12::DirEntry::kDeleted) {
            Note(streams, "the path " + ShownPath(row.path, streams.errIsTerminal) +
                              " does not begin with the deleted mark, which undelete PATH puts "
                              "there for a file of the root; undelete --all undeletes it");
        }
        if (int& count = named[row.path]; count > 1) {
            // The path search takes the first entry of the directory, the lowest of the rows.
            Note(streams, "the path " + ShownPath(row.path, streams.errIsTerminal) + " names " +
                              std::to_string(count) +
                              " deleted files; undelete PATH undeletes the one listed last, "
                              "undelete --all each of them");
            count = 1;
        }
        streams.out << ShownPath(row.path, streams.outIsTerminal) << '\t' << row.size;
        if (fat) {
            streams.out << '\t'
                        << undelete::StateWord(
                               undelete::Gather(*fat, entry.firstCluster, entry.size).state)
                        << '\t' << EntryColumns(entry) << '\t'
                        << ShownLongName(longName.value_or(CString()), streams.outIsTerminal);
        }
        streams.out << '\n';
    }
    streams.out.flush();
    return status;
}

// A gathering that stepped over used clusters, started on a used one or came out short is a
// guess: the output may hold other data.
FileState StateOfUndeletion(Outcome outcome, const fat12::CopyReport& report,
                            const undelete::Gathering& gathering) {
    const FileState state = StateOf(outcome, report);
    return state == FileState::Whole && gathering.state != GatherState::Contiguous
               ? FileState::Damaged
               : state;
}

int UndeletePath(const Run& run, const std::string& argument) {
    const CString typed = PathFromArgument(argument);
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    CFileUndeleter undeleter(run.driveA);
    undeleter.SetDiskLayout(run.layout);
    CProgressCtrl progress;
    fat12::CopyReport report;
    undelete::Gathering gathering;
    fat12::CopyOptions options{run.length, fat12::OutputNaming::Trimmed};
    options.fat = OneFatCopy(run);
    // As recover PATH takes them, and the long name a deleted file still has names its output.
    options.longNames = fat12::LongNames::AndDeleted;
    const Outcome outcome =
        undeleter.UndeleteByPath(PathOnFloppy(argument), progress, &report, &gathering, options);
    const EndNoted endNoted = NoteState(run.streams, typed, gathering);
    Tally tally;
    tally.Add(
        EndOfOne(run, typed, StateOfUndeletion(outcome, report, gathering), report, endNoted));
    return tally.Status();
}

int UndeleteAll(const Run& run) {
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    CSectorAccess access(run.driveA, AfxUnownedBoxes());
    access.SetDiskLayout(run.layout);
    fat12::WalkDamage damage;
    std::vector<UndeletableFolder> folders;
    auto files = UndeletableFileEntries(access, &damage, &folders);
    NoteWalkDamage(run, damage, files.has_value(), "undeletes");
    const int listed = ListingStatus(run, damage, files.has_value());
    if (listed == kExitFailed) {
        Note(run.streams, "nothing could be read of the root directory; nothing undeleted");
        return listed;
    }
    // In the order the directories hold them, as recover --all goes.
    std::reverse(files->begin(), files->end());
    // The folders under their long names, as recover --all makes them; only those that files
    // go into are made.
    TreeGatherer tree;
    for (const UndeletableFolder& folder : folders) {
        tree.Directory(folder.prefix, folder.entry, folder.longName);
    }
    for (const UndeletableFile& file : *files) {
        tree.File(file.row.path.substr(0, file.row.path.rfind('\\') + 1), file.entry,
                  file.longName);
    }
    std::optional<fat12::FatTable> fat;
    if (!files->empty()) {
        fat = fat12::FatTable::Read(access, fat12::FatTable::SectorFallback::No, OneFatCopy(run));
        if (!fat) {
            Note(run.streams, "the FAT could be read from neither copy; nothing undeleted");
            return kExitFailed;
        }
    }
    // A file whose long name is still there is named by it, first letter included; so is one
    // that a folder's deletion left as it was, inside that folder; the others by the "x" rule.
    const auto lostFirst = [](const CString& name) {
        return !name.empty() && static_cast<BYTE>(name.front()) == fat12::DirEntry::kDeleted;
    };
    std::vector<TreeFile> named = tree.Files();
    std::set<const TreeFile*> ownFirstLetter;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const bool inDeletedFolder =
            std::any_of(named[i].directories.begin(), named[i].directories.end(), lostFirst);
        if ((*files)[i].longName || (inDeletedFolder && !lostFirst(named[i].name))) {
            ownFirstLetter.insert(&named[i]);
        } else {
            named[i].name = undelete::UndeletedName(named[i].name);
        }
        // A deleted folder's first character is lost too, where no long name gives it.
        for (CString& folder : named[i].directories) {
            if (lostFirst(folder)) {
                folder = undelete::UndeletedName(folder);
            }
        }
    }
    // From the entries themselves: a path can name an earlier file of the same name.
    return Worse(
        listed,
        ForEveryFile(run, "undeleting", "undeleted", named, {}, fat ? &*fat : nullptr,
                     [&](const TreeFile& file, const CString& bareName,
                         std::shared_ptr<const sys::Folder> directory) {
                         CFileUndeleter undeleter(run.driveA);
                         undeleter.SetDestination(std::move(directory));
                         undeleter.SetDiskLayout(run.layout);
                         CProgressCtrl progress;
                         undelete::Gathering gathering;
                         Copied copied;
                         fat12::CopyOptions options{run.length};
                         options.firstLetter = ownFirstLetter.contains(&file)
                                                   ? fat12::FirstLetter::Given
                                                   : fat12::FirstLetter::X;
                         copied.outcome =
                             undeleter.UndeleteEntry(file.entry, bareName, progress, &copied.report,
                                                     &gathering, options, &*fat);
                         copied.endNoted =
                             NoteState(run.streams, fat12::TrimmedPath(file.diskPath), gathering);
                         copied.state = StateOfUndeletion(copied.outcome, copied.report, gathering);
                         return copied;
                     }));
}

}  // namespace

std::vector<Command> AddUndeleteCommands(CLI::App& app) {
    struct Values {
        bool withState = false;
        std::string path;
        bool all = false;
    };
    const auto values = std::make_shared<Values>();
    CLI::App* deleted = app.add_subcommand("deleted", "the deleted-file listing");
    deleted->add_flag("--long", values->withState,
                      "the same with the state of each file (see the manual)");
    CLI::App* undelete =
        app.add_subcommand("undelete", "undelete the deleted file at PATH on the floppy");
    CLI::Option* path =
        undelete->add_option("PATH", values->path, "the deleted file's path on the floppy");
    path->excludes(undelete->add_flag("--all", values->all,
                                      "undelete every file of the deleted-file listing"));
    Command listing{deleted, "deleted", nullptr,
                    [values](const Run& run) { return ListDeleted(run, values->withState); },
                    nullptr};
    Command undeletion{undelete, "deleted",
                       [values, path] {
                           return path->count() == 0 && !values->all
                                      ? std::string("undelete needs a PATH or --all")
                                      : std::string();
                       },
                       [values](const Run& run) {
                           return values->all ? UndeleteAll(run) : UndeletePath(run, values->path);
                       },
                       nullptr};
    return {listing, undeletion};
}

}  // namespace cli
