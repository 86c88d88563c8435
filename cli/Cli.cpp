#include "cli/Cli.h"
#include "cli/Commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/ImageCommands.h"
#include "cli/Reporting.h"
#include "cli/Tree.h"
#include "floppy/CopyReport.h"
#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/drive/Drive.h"
#include "platform/ui/App.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Runtime.h"
#include "recover/FileRecoverer.h"
#include "recover/RecoverableFiles.h"
#include "startup/Startup.h"

namespace cli {
namespace {

using ui::console::ConsoleStreams;

constexpr const char* kCommands =
    "Commands:\n"
    "  list                  the recoverable-file listing\n"
    "  list --long           with the long name as a third column\n"
    "  recover PATH          recover the file at PATH on the floppy\n"
    "  recover --all         recover every file of the recoverable listing\n"
    "  make-image FILE       make an image file of the floppy\n"
    "  make-image --rescue MAPFILE  every sector that reads; the others mapped in MAPFILE\n"
    "  make-image --retries N  with --rescue: 0 to 10 more reads of an unreadable sector\n"
    "  copy-image FILE       write an image file onto the floppy\n"
    "  copy-image --verify   then read every track back and compare\n"
    "  deleted               the deleted-file listing\n"
    "  deleted --long        the same with the state of each file (see the manual)\n"
    "  undelete PATH         undelete the deleted file at PATH on the floppy\n"
    "  undelete --all        undelete every file of the deleted-file listing\n";

std::string Usage(const std::string& name) {
    const std::string indent(name.size() + 8, ' ');
    return "Usage: " + name +
           " [--drive PATH] [--bad-map MAPFILE] [--transfer per-sector|whole-run]\n" + indent +
           "[--dest DIR] [--yes|--no] [--quiet] [--report FILE] [--whole-sectors]\n" + indent +
           "COMMAND [ARG]\n" + kCommands;
}

// The help's usage line, in the form that the usage after a command-line error ends with; the
// options are listed below it.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string name) const override {
        return get_label("Usage") + ": " + name + " [" + get_label("OPTIONS") + "] COMMAND [ARG]\n";
    }
};

int UsageError(const ConsoleStreams& streams, const std::string& reason) {
    const CString& name = AfxGetAppName();
    streams.err << name << ": " << reason << '\n' << Usage(name);
    streams.err.flush();
    return kExitUsage;
}

// Something the command line names cannot be used (the drive, the map, the destination, the
// report file): the command line itself is sound, so the usage would tell nothing.
int NamedFileError(const ConsoleStreams& streams, const std::string& reason) {
    Note(streams, reason);
    return kExitUsage;
}

// Puts the current directory back when the run ends.
class CurrentDirRestorer {
public:
    CurrentDirRestorer() : m_strDir(GetCurrentDir()) {}
    ~CurrentDirRestorer() {
        if (!m_strDir.empty()) {
            SetCurrentDir(m_strDir);
        }
    }
    CurrentDirRestorer(const CurrentDirRestorer&) = delete;
    CurrentDirRestorer& operator=(const CurrentDirRestorer&) = delete;

private:
    CString m_strDir;
};

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The listing's entries from the root directory in the order the walk meets them: the files
// and, for each directory before the walk enters it, the directory. False when the root
// directory could not be read. What kept files from it is said on standard error (the page
// says nothing).
bool WalkListing(const ConsoleStreams& streams,
                 const std::function<void(const ListedEntry&)>& onEntry) {
    CSectorAccess access;
    fat12::WalkDamage damage;
    const bool read = WalkRecoverableEntries(access, nullptr, onEntry, &damage);
    NoteWalkDamage(streams, damage, read, "recovers");
    return read;
}

// The listing as the page's "Show Recoverable Files" shows it (top row first), with the long
// name as a third column when asked for.
int List(const ConsoleStreams& streams, bool withLongNames) {
    std::vector<std::pair<fat12::FileRow, CString>> rows;
    const bool read = WalkListing(streams, [&](const ListedEntry& listed) {
        if (!listed.entry.IsDirectory()) {
            rows.emplace_back(fat12::RowOf(listed.prefix, listed.entry),
                              listed.longName.value_or(CString()));
        }
    });
    if (!read) {
        return kExitFailed;
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto& [row, longName] = *it;
        NoteIfNotPassedBack(streams, row.path, "recover --all recovers it");
        streams.out << ShownPath(row.path, streams.outIsTerminal) << '\t' << row.size;
        if (withLongNames) {
            streams.out << '\t' << ShownPath(longName, streams.outIsTerminal);
        }
        streams.out << '\n';
    }
    streams.out.flush();
    return kExitSucceeded;
}

// recover PATH: the engine's rules, with the output named without filling spaces.
int RecoverOne(const Run& run, const std::string& argument) {
    CFileRecoverer recoverer;
    CProgressCtrl progress;
    fat12::CopyReport report;
    const Outcome outcome = recoverer.RecoverByPath(PathOnFloppy(argument), progress, &report,
                                                    {run.length, fat12::OutputNaming::Trimmed});
    Tally tally;
    tally.Add(EndOfOne(run, PathFromArgument(argument), StateOf(outcome, report), report));
    return tally.Status();
}

// A sound floppy's files share no cluster, so together they fit in its data area of 2,847
// sectors (1,457,664 bytes). A damaged FAT can run chains into each other, so a run is allowed
// four times that; a disk that asks for more (tens of thousands of rows, each a chain through
// the whole disk) is crafted or garbage, and --all stops before it.
constexpr std::uint64_t kMostBytesOfARun =
    4ull * (fat12::kLastDataCluster - fat12::kFirstDataCluster + 1) * fat12::kBytesPerSector;

// The most a file's copy can write: its size in whole sectors, never more than the data area.
std::uint64_t MostBytes(const fat12::DirEntry& entry) {
    const std::uint64_t sectors = std::min<std::uint64_t>(
        (std::uint64_t{entry.size} + fat12::kBytesPerSector - 1) / fat12::kBytesPerSector,
        fat12::kLastDataCluster - fat12::kFirstDataCluster + 1);
    return sectors * fat12::kBytesPerSector;
}

// Errors after which no further file can be written to the destination.
bool IsFull(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) {
        return true;
    }
#endif
    return error == ENOSPC || error == EFBIG;
}

// recover --all: the listing is walked once and the FAT read once; each file is then copied from
// its entry by the engine into the disk's tree under the destination.
int RecoverAll(const Run& run) {
    TreeGatherer tree;
    const bool read = WalkListing(run.streams, [&](const ListedEntry& listed) {
        if (listed.entry.IsDirectory()) {
            tree.Directory(listed.prefix, listed.entry, listed.longName);
        } else {
            tree.File(listed.prefix, listed.entry, listed.longName);
        }
    });
    if (!read) {
        return kExitFailed;
    }
    std::optional<fat12::FatTable> fat;
    if (!tree.Files().empty()) {
        CFileRecoverer reader;
        fat = reader.ReadFat();
        if (!fat) {
            Note(run.streams, "neither FAT copy could be read; nothing recovered");
            return kExitFailed;
        }
    }
    return ForEveryFile(run, "recovering", "recovered", tree.Files(), fat ? &*fat : nullptr,
                        [&](const TreeFile& file, const CString& bareName) {
                            CFileRecoverer recoverer;
                            CProgressCtrl progress;
                            Copied copied;
                            copied.outcome = recoverer.RecoverEntry(
                                file.entry, bareName, *fat, progress, &copied.report, {run.length});
                            copied.state = StateOf(copied.outcome, copied.report);
                            return copied;
                        });
}

}  // namespace

void Note(const ConsoleStreams& streams, const std::string& text) {
    streams.err << AfxGetAppName() << ": " << text << '\n';
    streams.err.flush();
}

void NoteWalkDamage(const ConsoleStreams& streams, const fat12::WalkDamage& damage, bool rootRead,
                    const std::string& verb) {
    if (damage.unreadSectors != 0) {
        Note(streams, Plural(damage.unreadSectors, "directory sector", "directory sectors") +
                          " could not be read; the files whose entries they hold are not listed");
    }
    if (damage.unreadableDirectories != 0 && rootRead) {
        Note(streams, Plural(damage.unreadableDirectories, "directory", "directories") +
                          " could not be read at all and are left out");
    }
    if (damage.tooDeep != 0) {
        Note(streams, Plural(damage.tooDeep, "directory", "directories") + " more than " +
                          std::to_string(fat12::kMaxWalkDepth) + " levels deep " +
                          (damage.tooDeep == 1 ? "is" : "are") +
                          " not listed; a file's path there still " + verb);
    }
    if (damage.alreadyListed != 0) {
        Note(streams, Plural(damage.alreadyListed, "directory entry", "directory entries") +
                          " leading back into a directory already listed (a damaged disk) " +
                          (damage.alreadyListed == 1 ? "is" : "are") + " not followed");
    }
    // Only the deleted-file listing ends a scan: at a deleted subdirectory.
    for (const fat12::EndedScan& ended : damage.endedScans) {
        const CString directory =
            ended.prefix.empty()
                ? CString("\\")
                : fat12::TrimmedPath(ended.prefix.substr(0, ended.prefix.size() - 1));
        Note(streams, "the listing of " + ShownPath(directory, streams.errIsTerminal) +
                          " stops at the deleted directory " +
                          ShownPath(fat12::TrimmedName(ended.name), streams.errIsTerminal) +
                          "; deleted entries after it are not listed, but a file's path there "
                          "still " +
                          verb);
    }
}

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

FileState EndOfOne(const Run& run, const CString& typed, FileState state,
                   const fat12::CopyReport& report, EndNoted endNoted) {
    return EndOfOne(
        run, typed, typed, state, report,
        report.stop == fat12::CopyReport::Stop::Copied ? report.outputName : std::string(),
        run.quiet ? WithRemarks::No : WithRemarks::Yes, endNoted);
}

int ForEveryFile(const Run& run, const char* verb, const char* done,
                 const std::vector<TreeFile>& files, const fat12::FatTable* fat,
                 const std::function<Copied(const TreeFile&, const CString& bareName)>& copy) {
    TreeWriter writer([&](const std::string& text) { Note(run.streams, text); });
    if (!writer.Ready()) {
        Note(run.streams, std::string("cannot hold the destination open: ") + std::strerror(errno));
        return kExitFailed;
    }
    if (!run.quiet && fat != nullptr && fat->SecondCopyUsed()) {
        Note(run.streams, kSecondFatCopyRemark);
    }
    // The files are flushed to the device once, at the end.
    COutputBatch batch;
    Tally tally;
    // The first cluster of each file made in this run, with its path as shown.
    std::map<std::uint16_t, std::string> starts;
    std::uint64_t written = 0;
    for (const TreeFile& file : files) {
        const CString path = fat12::TrimmedPath(file.diskPath);
        const std::string shown = ShownPath(path, run.streams.errIsTerminal);
        if (const auto earlier = starts.find(file.entry.firstCluster); earlier != starts.end()) {
            Note(run.streams, shown + " is not copied: its chain starts at cluster " +
                                  std::to_string(file.entry.firstCluster) + ", as that of " +
                                  earlier->second + ", " + done + " earlier in this run");
            continue;
        }
        if (written + MostBytes(file.entry) > kMostBytesOfARun) {
            Note(run.streams, "stopping before " + shown + ": the files of this run would pass " +
                                  std::to_string(kMostBytesOfARun) +
                                  " bytes, four times a floppy's data area, more than the files "
                                  "of any real floppy can need; the files " +
                                  done + " so far stay");
            tally.Add(FileState::Failed);
            break;
        }
        if (!run.quiet) {
            run.streams.out << AfxGetAppName() << ": " << verb << " "
                            << ShownPath(path, run.streams.outIsTerminal) << '\n';
            run.streams.out.flush();
        }
        std::string outputPath;
        const Copied copied = writer.Write(
            file, [&](const CString& bareName) { return copy(file, bareName); }, outputPath);
        tally.Add(EndOfOne(run, path, file.diskPath, copied.state, copied.report, outputPath,
                           WithRemarks::No, copied.endNoted));
        written += copied.report.bytesWritten;
        if (copied.outcome == Outcome::Succeeded) {
            starts.emplace(file.entry.firstCluster, shown);
        }
        if (IsFull(copied.report.outputError)) {
            Note(run.streams, "the destination is full (" +
                                  std::string(std::strerror(copied.report.outputError)) +
                                  "): stopping; what was written stays");
            break;
        }
        if (!writer.Ready()) {
            tally.Add(FileState::Failed);
            break;
        }
    }
    if (!batch.Finish()) {
        Note(run.streams,
             std::string("cannot flush the files to the disk: ") + std::strerror(errno));
        tally.Add(FileState::Failed);
    }
    if (!run.quiet || tally.Status() != kExitSucceeded) {
        Note(run.streams, tally.Summary());
    }
    return tally.Status();
}

void NoteIfNotPassedBack(const ConsoleStreams& streams, const CString& path,
                         const char* allDoesIt) {
    if (!PassesBack(path)) {
        streams.err << AfxGetAppName() << ": the path " << ShownPath(path, streams.errIsTerminal)
                    << " holds a line break or a NUL, shown as \"?\"; " << allDoesIt << '\n';
    }
}

CString PathFromArgument(const std::string& argument) {
    return cp1252::FromUtf8OrAsIs(argument);
}

CString PathOnFloppy(const std::string& argument) {
    CString path = PathFromArgument(argument);
    for (char& ch : path) {
        if (ch == '/') {
            ch = '\\';
        }
    }
    if (path.size() >= 2 && (path[0] == 'A' || path[0] == 'a') && path[1] == ':') {
        path.erase(0, 2);
    }
    return path;
}

bool PassesBack(const CString& path) {
    return path.find_first_of(CString("\n\0", 2)) == CString::npos;
}

std::string ShownPath(const CString& path, bool terminal) {
    if (terminal) {
        std::string shown;
        for (char ch : path) {
            shown += cp1252::IsControl(static_cast<BYTE>(ch)) ? std::string("?")
                                                              : cp1252::ToUtf8(CString(1, ch));
        }
        return shown;
    }
    CString bytes = path;
    for (char& ch : bytes) {
        if (ch == '\n' || ch == '\0') {
            ch = '?';
        }
    }
    return PathFromArgument(bytes) == bytes ? bytes : cp1252::ToUtf8(bytes);
}

int RunCli(int argc, const char* const* argv, const ConsoleStreams& streams, drive::IDrive* drive) {
    AfxSetAppName("quorvane-cli");
    startup::Startup start(
        "Recovers files from damaged 1.44 MB FAT12 floppies, through the same engines "
        "as quorvane.",
        argc, argv);
    CLI::App& app = start.Options();
    app.footer(kCommands);
    app.get_option("--drive")->type_name("PATH");
    app.get_option("--bad-map")->type_name("MAPFILE");
    std::string dest;
    bool yes = false;
    bool no = false;
    bool quiet = false;
    app.add_option("--dest", dest, "Destination directory (default: the current one)")
        ->type_name("DIR");
    auto* yesFlag = app.add_flag("--yes", yes, "Answer every question with OK, without asking");
    auto* noFlag = app.add_flag("--no", no, "Answer every question with Cancel, without asking");
    yesFlag->excludes(noFlag);
    app.add_flag("--quiet", quiet, "Only warnings and errors: no progress bar, no success lines");
    std::string reportPath;
    app.add_option("--report", reportPath, "Write a line per file for scripts into FILE")
        ->type_name("FILE");
    bool wholeSectors = false;
    app.add_flag("--whole-sectors", wholeSectors,
                 "Keep the whole last sector, as the windows write it, instead of cutting the "
                 "file at its size");
    // Left-over words are sorted out below, so that the reason names them plainly.
    app.allow_extras();
    auto* list = app.add_subcommand("list", "the recoverable-file listing");
    bool longNames = false;
    list->add_flag("--long", longNames, "a third column with the long name");
    auto* recover = app.add_subcommand("recover", "recover the file at PATH, or --all");
    std::string pathArgument;
    bool all = false;
    auto* pathOption = recover->add_option("PATH", pathArgument, "the file's path on the floppy");
    auto* allFlag = recover->add_flag("--all", all, "every file of the recoverable listing");
    pathOption->excludes(allFlag);
    auto* deleted = app.add_subcommand("deleted", "the deleted-file listing");
    bool withState = false;
    deleted->add_flag("--long", withState, "a third column: what is left of the file");
    auto* undelete = app.add_subcommand("undelete", "undelete the file at PATH, or --all");
    std::string undeletePath;
    bool undeleteAll = false;
    auto* undeletePathOption =
        undelete->add_option("PATH", undeletePath, "the deleted file's path on the floppy");
    auto* undeleteAllFlag =
        undelete->add_flag("--all", undeleteAll, "every file of the deleted-file listing");
    undeletePathOption->excludes(undeleteAllFlag);
    const std::vector<CLI::App*> commands = {list, recover, deleted, undelete};
    const auto anyParsed = [&commands] {
        return std::any_of(commands.begin(), commands.end(),
                           [](const CLI::App* c) { return c->parsed(); });
    };
    for (CLI::App* command : commands) {
        // The footer lists the commands in their usual form.
        command->fallthrough()->group("");
    }
    ImageCommands images;
    AddImageCommands(app, images);
    // After the commands, which keep the formatter of their own help.
    app.formatter(std::make_shared<HelpFormatter>());

    const startup::ParsedCommandLine parsed = start.Parse();
    if (!parsed.proceed) {
        if (parsed.exitCode == 0) {
            streams.out << parsed.output;
            streams.err << parsed.error;
            return kExitSucceeded;
        }
        std::string reason = parsed.error.substr(0, parsed.error.find('\n'));
        return UsageError(streams, reason.empty() ? "bad command line" : reason);
    }
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        const std::string& word = extras.front();
        if (word.size() > 1 && word[0] == '-') {
            return UsageError(streams, "unknown option " + word);
        }
        return UsageError(
            streams,
            (anyParsed() || images.Parsed() ? "unexpected argument " : "unknown command ") + word);
    }
    // Every command falls through to the tool's options, so a second command word would be
    // taken as a command of its own: "recover --all list" must not run the listing.
    if (const auto commands = app.get_subcommands(); commands.size() > 1) {
        return UsageError(streams, "unexpected argument " + commands[1]->get_name());
    }
    if (!anyParsed() && !images.Parsed()) {
        return UsageError(streams, "a COMMAND is required");
    }
    if (recover->parsed() && pathOption->count() == 0 && !all) {
        return UsageError(streams, "recover needs a PATH or --all");
    }
    if (undelete->parsed() && undeletePathOption->count() == 0 && !undeleteAll) {
        return UsageError(streams, "undelete needs a PATH or --all");
    }

    if (const auto error = start.InstallDriveA(drive)) {
        return NamedFileError(streams, *error);
    }
    if (!start.DriveNote().empty()) {
        Note(streams, start.DriveNote());
    }

    // Named from where the tool was started, before the destination becomes current.
    std::unique_ptr<ReportFile> report;
    if (!reportPath.empty()) {
        std::string error;
        report = ReportFile::Open(reportPath, error);
        if (!report) {
            return NamedFileError(streams, error);
        }
    }

    CurrentDirRestorer restorer;
    // Unlike the main dialog, which goes on in whatever folder is current, a destination that
    // cannot be entered stops the run: the files would land somewhere nobody asked for.
    // The argument is already a path as the system spells it.
    if (!dest.empty()) {
        std::error_code error;
        std::filesystem::current_path(dest, error);
        if (error) {
            return NamedFileError(streams, "--dest " + dest + ": " + error.message());
        }
    }

    const auto answer = yes  ? ui::console::Answer::Ok
                        : no ? ui::console::Answer::Cancel
                             : ui::console::Answer::Default;
    ui::console::CConsoleBackend backend(streams, answer, quiet);
    if (list->parsed()) {
        return List(streams, longNames);
    }
    if (images.Parsed()) {
        return RunImageCommand(images, streams);
    }
    if (deleted->parsed()) {
        return ListDeleted(streams, withState);
    }
    const Run run{streams, quiet,
                  wholeSectors ? fat12::OutputLength::WholeSectors : fat12::OutputLength::EntrySize,
                  report.get(), undelete->parsed() ? "deleted" : "list"};
    int status = kExitSucceeded;
    if (undelete->parsed()) {
        status = undeleteAll ? UndeleteAll(run) : UndeletePath(run, undeletePath);
    } else {
        status = all ? RecoverAll(run) : RecoverOne(run, pathArgument);
    }
    if (report && !report->Close()) {
        Note(streams, "--report " + reportPath + ": " + std::strerror(errno));
        return kExitFailed;
    }
    return status;
}

}  // namespace cli
