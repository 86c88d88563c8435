// quorvane-cli's recovery commands: the recoverable-file listing, and recovery by path or of
// every listed file.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "floppy/CopyReport.h"
#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/drive/Drive.h"
#include "platform/drive/FluxDrive.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Wnd.h"
#include "recover/FileRecoverer.h"
#include "recover/RecoverableFiles.h"

namespace cli {
namespace {

using ui::console::ConsoleStreams;

// The listing's entries from the root directory in the order the walk meets them: the files
// (empty ones too) and, for each directory before the walk enters it, the directory. What kept
// files from it is said on standard error (the page says nothing) and in the report; the
// listing's status.
int WalkListing(const Run& run, const std::function<void(const ListedEntry&)>& onEntry) {
    CSectorAccess access(run.driveA, AfxUnownedBoxes());
    access.SetDiskLayout(run.layout);
    fat12::WalkDamage damage;
    const bool read = WalkRecoverableEntries(access, nullptr, onEntry, &damage);
    NoteWalkDamage(run, damage, read, "recovers");
    return ListingStatus(run, damage, read);
}

// The listing as the page's "Show Recoverable Files" shows it (top row first), with the long
// name as a third column when asked for; with it, after what the flux held when drive A: is a flux
// image, and the disk's layout.
int List(const Run& run, bool withLongNames) {
    const ConsoleStreams& streams = run.streams;
    if (const drive::FluxDrive* flux = drive::FluxDriveOf(run.driveA); flux && withLongNames) {
        streams.out << flux->Summary();
    }
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    if (withLongNames) {
        ShowLayout(run);
        CSectorAccess access(run.driveA, AfxUnownedBoxes());
        access.SetDiskLayout(run.layout);
        const std::optional<CString> label = fat12::VolumeLabel(access);
        streams.out << "label: " << (label ? ShownPath(*label, streams.outIsTerminal) : "-")
                    << '\n';
    }
    std::vector<std::tuple<fat12::FileRow, CString, fat12::DirEntry>> rows;
    const int status = WalkListing(run, [&](const ListedEntry& listed) {
        if (!listed.entry.IsDirectory() && listed.entry.size != 0) {
            rows.emplace_back(fat12::RowOf(listed.prefix, listed.entry),
                              listed.longName.value_or(CString()), listed.entry);
        }
    });
    if (status == kExitFailed) {
        return status;
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto& [row, longName, entry] = *it;
        NoteIfNotPassedBack(streams, row.path, "recover --all recovers it");
        streams.out << ShownPath(row.path, streams.outIsTerminal) << '\t' << row.size;
        if (withLongNames) {
            streams.out << '\t' << ShownLongName(longName, streams.outIsTerminal) << '\t'
                        << EntryColumns(entry);
        }
        streams.out << '\n';
    }
    streams.out.flush();
    return status;
}

// recover PATH: the engine's rules, with long names as well as 8.3 names in the path, and the
// output named without filling spaces (by the long name where the path gave it).
int RecoverOne(const Run& run, const std::string& argument) {
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    CFileRecoverer recoverer(run.driveA);
    recoverer.SetDiskLayout(run.layout);
    CProgressCtrl progress;
    fat12::CopyReport report;
    fat12::CopyOptions options{run.length, fat12::OutputNaming::Trimmed};
    options.fat = run.fatCopies;
    options.longNames = fat12::LongNames::Live;
    const Outcome outcome =
        recoverer.RecoverByPath(PathOnFloppy(argument), progress, &report, options);
    NoteDifferingCopies(run, report.differingFatClusters);
    Tally tally;
    tally.Add(EndOfOne(run, PathFromArgument(argument), StateOf(outcome, report), report));
    return tally.Status();
}

// recover --all: the listing is walked once and the FAT read once; each file is then copied from
// its entry by the engine into the disk's tree under the destination.
int RecoverAll(const Run& run) {
    if (!LayoutUsable(run)) {
        return kExitFailed;
    }
    TreeGatherer tree;
    const int listed = WalkListing(run, [&](const ListedEntry& entry) {
        // A volume label (attribute 0x08 alone, as mlabel writes it) is listed as an entry of
        // size 0, but it is no file to make.
        constexpr BYTE kAttrVolumeLabel = 0x08;
        if (entry.entry.IsDirectory()) {
            tree.Directory(entry.prefix, entry.entry, entry.longName);
        } else if ((entry.entry.attribute & kAttrVolumeLabel) == 0) {
            tree.File(entry.prefix, entry.entry, entry.longName);
        }
    });
    if (listed == kExitFailed) {
        Note(run.streams, "nothing could be read of the root directory; nothing recovered");
        return listed;
    }
    std::optional<fat12::FatTable> fat;
    if (!tree.Files().empty()) {
        CFileRecoverer reader(run.driveA);
        reader.SetDiskLayout(run.layout);
        fat = reader.ReadFat(run.fatCopies);
        if (!fat) {
            Note(run.streams, "neither FAT copy could be read; nothing recovered");
            return kExitFailed;
        }
        // The second copy is read only where the first breaks a chain: a sound disk is read
        // as the windows read it.
        const auto breaks = [&](const TreeFile& file) {
            return !fat->GivesWhole(file.entry.firstCluster, file.entry.size);
        };
        if (run.fatCopies == fat12::FatCopies::Both &&
            std::any_of(tree.Files().begin(), tree.Files().end(), breaks)) {
            CSectorAccess access(run.driveA, AfxUnownedBoxes());
            access.SetDiskLayout(run.layout);
            fat->ReadSecondBeside(access);
            NoteDifferingCopies(run, fat->DifferingClusters());
        }
    }
    return Worse(listed, ForEveryFile(run, "recovering", "recovered", tree.Files(), tree.Folders(),
                                      fat ? &*fat : nullptr,
                                      [&](const TreeFile& file, const CString& bareName,
                                          std::shared_ptr<const sys::Folder> directory) {
                                          CFileRecoverer recoverer(run.driveA);
                                          recoverer.SetDestination(std::move(directory));
                                          recoverer.SetDiskLayout(run.layout);
                                          CProgressCtrl progress;
                                          Copied copied;
                                          copied.outcome = recoverer.RecoverEntry(
                                              file.entry, bareName, *fat, progress, &copied.report,
                                              {run.length});
                                          copied.state = StateOf(copied.outcome, copied.report);
                                          return copied;
                                      }));
}

}  // namespace

std::vector<Command> AddRecoverCommands(CLI::App& app) {
    struct Values {
        bool longNames = false;
        std::string path;
        bool all = false;
    };
    const auto values = std::make_shared<Values>();
    CLI::App* list = app.add_subcommand("list", "the recoverable-file listing");
    list->add_flag("--long", values->longNames, "with the long name as a third column");
    CLI::App* recover = app.add_subcommand("recover", "recover the file at PATH on the floppy");
    CLI::Option* path = recover->add_option("PATH", values->path, "the file's path on the floppy");
    path->excludes(
        recover->add_flag("--all", values->all, "recover every file of the recoverable listing"));
    Command listing{list, "list", nullptr,
                    [values](const Run& run) { return List(run, values->longNames); }, nullptr};
    Command recovery{recover, "list",
                     [values, path] {
                         return path->count() == 0 && !values->all
                                    ? std::string("recover needs a PATH or --all")
                                    : std::string();
                     },
                     [values](const Run& run) {
                         return values->all ? RecoverAll(run) : RecoverOne(run, values->path);
                     },
                     nullptr};
    return {listing, recovery};
}

}  // namespace cli
