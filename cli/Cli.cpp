#include "cli/Cli.h"
#include "cli/Commands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "cli/ImageCommands.h"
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
    "  recover PATH          recover the file at PATH on the floppy\n"
    "  recover --all         recover every file of the recoverable listing\n"
    "  make-image FILE       make an image file of the floppy\n"
    "  make-image --rescue MAPFILE  every sector that reads; the others mapped in MAPFILE\n"
    "  make-image --retries N  with --rescue: N more reads of an unreadable sector\n"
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
           "[--dest DIR] [--yes|--no] [--quiet] COMMAND [ARG]\n" + kCommands;
}

int UsageError(const ConsoleStreams& streams, const std::string& reason) {
    const CString& name = AfxGetAppName();
    streams.err << name << ": " << reason << '\n' << Usage(name);
    streams.err.flush();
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

RowOutcome Recover(const CString& path) {
    CFileRecoverer recoverer;
    CProgressCtrl progress;
    fat12::CopyReport report;
    const Outcome outcome = recoverer.RecoverByPath(path, progress, &report);
    return {outcome, report.outputError};
}

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The listing as the page's "Show Recoverable Files" shows it; nullopt when the root directory
// could not be read. What kept files from it is said on standard error (the page says nothing).
std::optional<std::vector<fat12::FileRow>> Listing(const ConsoleStreams& streams) {
    CSectorAccess access;
    fat12::WalkDamage damage;
    auto rows = RecoverableFiles(access, &damage);
    NoteWalkDamage(streams, damage, rows.has_value(), "recovers");
    return rows;
}

int List(const ConsoleStreams& streams) {
    const auto rows = Listing(streams);
    if (!rows) {
        return kExitFailed;
    }
    for (const auto& row : *rows) {
        NoteIfNotPassedBack(streams, row.path, "recover --all recovers it");
        streams.out << ShownPath(row.path, streams.outIsTerminal) << '\t' << row.size << '\n';
    }
    streams.out.flush();
    return kExitSucceeded;
}

// The name a recovered file takes beside one it must not replace: "~2", "~3", ... before its
// extension.
std::string Alternative(const std::string& name, int n) {
    const auto dot = name.rfind('.');
    const std::string suffix = "~" + std::to_string(n);
    if (dot == std::string::npos || dot == 0) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}

bool Exists(const std::string& name, struct stat& st) {
    return ::lstat(name.c_str(), &st) == 0;
}

// A sound floppy's files share no cluster, so together they fit in its data area of 2,847
// sectors (1,457,664 bytes). A damaged FAT can run chains into each other, so a run is allowed
// four times that; a disk that asks for more (tens of thousands of rows, each a chain through
// the whole disk) is crafted or garbage, and --all stops before it.
constexpr std::uint64_t kMostBytesOfARun =
    4ull * (fat12::kLastDataCluster - fat12::kFirstDataCluster + 1) * fat12::kBytesPerSector;

// The most a row's recovery can write: its size in whole sectors, never more than the data area.
std::uint64_t MostBytes(const fat12::FileRow& row) {
    std::int32_t field = 0;
    std::from_chars(row.size.data(), row.size.data() + row.size.size(), field);
    const std::uint64_t size = static_cast<std::uint32_t>(field);
    const std::uint64_t sectors =
        std::min<std::uint64_t>((size + fat12::kBytesPerSector - 1) / fat12::kBytesPerSector,
                                fat12::kLastDataCluster - fat12::kFirstDataCluster + 1);
    return sectors * fat12::kBytesPerSector;
}

// Errors after which no further file can be written to the destination.
bool IsFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// recover --all, undelete --all: each row is done in a working folder of its own inside the
// destination, then moved out, so that a file made earlier in the run is never replaced by a
// later row that makes the same name (two directories holding the same name, names that differ
// only in case or in bytes that cannot be file names).
class AllFiles {
public:
    AllFiles(const ConsoleStreams& streams, const char* verb, const char* done)
        : m_streams(streams), m_verb(verb), m_done(done) {}

    int Run(const std::vector<fat12::FileRow>& rows,
            const std::function<RowOutcome(std::size_t)>& each) {
        // The working folder is named relative to the destination, which stays current between
        // rows: no path of the destination's own is needed, whatever bytes it holds.
        std::string work = ".quorvane-cli-XXXXXX";
        if (!::mkdtemp(work.data())) {
            Note("cannot make a working folder in the destination: " +
                 std::string(std::strerror(errno)));
            return kExitFailed;
        }
        bool failed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const fat12::FileRow& row = rows[i];
            const CString& path = row.path;
            const std::string shown = ShownPath(path, m_streams.errIsTerminal);
            if (const auto earlier = m_starts.find(row.firstCluster); earlier != m_starts.end()) {
                Note(shown + " is not copied: its chain starts at cluster " +
                     std::to_string(row.firstCluster) + ", as that of " + earlier->second + ", " +
                     m_done + " earlier in this run");
                continue;
            }
            if (m_written + MostBytes(row) > kMostBytesOfARun) {
                Note("stopping before " + shown + ": the files of this run would pass " +
                     std::to_string(kMostBytesOfARun) +
                     " bytes, four times a floppy's data area, more than the files of any real "
                     "floppy can need; the files " +
                     m_done + " so far stay");
                failed = true;
                break;
            }
            m_streams.out << AfxGetAppName() << ": " << m_verb << " "
                          << ShownPath(path, m_streams.outIsTerminal) << '\n';
            m_streams.out.flush();
            RowOutcome recovery{Outcome::Failed, 0};
            if (SetCurrentDir(work)) {
                recovery = each(i);
                if (!SetCurrentDir("..")) {
                    Note("cannot go back from " + work + ": " + std::strerror(errno));
                    failed = true;
                    break;
                }
            } else {
                Note("cannot enter " + work + ": " + std::strerror(errno));
            }
            if (!MoveOut(work) || recovery.outcome != Outcome::Succeeded) {
                failed = true;
            }
            if (recovery.outcome == Outcome::Succeeded) {
                m_starts.emplace(row.firstCluster, shown);
            }
            if (IsFull(recovery.outputError)) {
                Note("the destination is full (" +
                     std::string(std::strerror(recovery.outputError)) +
                     "): stopping; what was written stays");
                failed = true;
                break;
            }
        }
        if (::rmdir(work.c_str()) != 0) {
            Note(work + " still holds files that could not be moved out");
            failed = true;
        }
        return failed ? kExitFailed : kExitSucceeded;
    }

private:
    // Moves what the row left in the working folder into the destination: under its own name,
    // replacing an older plain file as the engine would, unless this run made that name or the
    // name is not a plain file; then under an alternative name that nothing holds.
    bool MoveOut(const std::string& work) {
        std::error_code error;
        std::vector<std::string> names;
        for (std::filesystem::directory_iterator it(work, error), end; !error && it != end;
             it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        if (error) {
            Note("cannot read " + work + ": " + error.message());
            return false;
        }
        bool moved = true;
        for (const std::string& name : names) {
            const std::string from = work + "/" + name;
            struct stat st {};
            if (::lstat(from.c_str(), &st) == 0) {
                m_written += static_cast<std::uint64_t>(st.st_size);
            }
            const bool made = m_made.count(name) != 0;
            const bool driveFile = !made && drive::IsDriveAFile(name);
            const bool blocked = !made && (driveFile || (Exists(name, st) && !S_ISREG(st.st_mode)));
            if (!made && !blocked) {
                if (std::rename(from.c_str(), name.c_str()) != 0) {
                    Note("cannot move " + from + " to " + name + ": " + std::strerror(errno));
                    moved = false;
                    continue;
                }
                m_made.insert(name);
                continue;
            }
            std::string target;
            bool done = false;
            for (int n = 2; !done; ++n) {
                target = Alternative(name, n);
                if (m_made.count(target) != 0) {
                    continue;
                }
                if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(),
                                RENAME_NOREPLACE) == 0) {
                    done = true;
                } else if (errno != EEXIST) {
                    break;
                }
            }
            if (!done) {
                Note("cannot move " + from + " beside " + name + ": " + std::strerror(errno));
                moved = false;
                continue;
            }
            m_made.insert(target);
            Note(name +
                 (made        ? " was already " + m_done + " in this run"
                  : driveFile ? " is drive A:'s own file"
                              : " is there and is not a plain file") +
                 "; this file is saved as " + target);
        }
        return moved;
    }

    void Note(const std::string& text) { cli::Note(m_streams, text); }

    const ConsoleStreams& m_streams;
    const std::string m_verb;
    const std::string m_done;
    std::set<std::string> m_made;  // names in the destination that this run has made
    // The first cluster of each file made in this run, with the row's path as shown.
    std::map<std::uint16_t, std::string> m_starts;
    std::uint64_t m_written = 0;  // bytes moved into the destination so far
};

int RecoverAll(const ConsoleStreams& streams) {
    const auto rows = Listing(streams);
    if (!rows) {
        return kExitFailed;
    }
    return ForEveryFile(streams, "recovering", "recovered", *rows,
                        [&](std::size_t i) { return Recover((*rows)[i].path); });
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
}

int ForEveryFile(const ConsoleStreams& streams, const char* verb, const char* done,
                 const std::vector<fat12::FileRow>& rows,
                 const std::function<RowOutcome(std::size_t)>& each) {
    return AllFiles(streams, verb, done).Run(rows, each);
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
    app.add_flag("--quiet", quiet, "No progress bar");
    // Left-over words are sorted out below, so that the reason names them plainly.
    app.allow_extras();
    auto* list = app.add_subcommand("list", "the recoverable-file listing");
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
        return UsageError(streams, *error);
    }

    CurrentDirRestorer restorer;
    // Unlike the main dialog, which goes on in whatever folder is current, a destination that
    // cannot be entered stops the run: the files would land somewhere nobody asked for.
    // The argument is already a path as the system spells it.
    if (!dest.empty() && ::chdir(dest.c_str()) != 0) {
        return UsageError(streams, "--dest " + dest + ": " + std::strerror(errno));
    }

    const auto answer = yes  ? ui::console::Answer::Ok
                        : no ? ui::console::Answer::Cancel
                             : ui::console::Answer::Default;
    ui::console::CConsoleBackend backend(streams, answer, quiet);
    if (list->parsed()) {
        return List(streams);
    }
    if (images.Parsed()) {
        return RunImageCommand(images, streams);
    }
    if (deleted->parsed()) {
        return ListDeleted(streams, withState);
    }
    if (undelete->parsed()) {
        return undeleteAll ? UndeleteAll(streams)
                           : UndeletePath(streams, PathFromArgument(undeletePath));
    }
    if (all) {
        return RecoverAll(streams);
    }
    return Recover(PathFromArgument(pathArgument)).outcome == Outcome::Succeeded ? kExitSucceeded
                                                                                 : kExitFailed;
}

}  // namespace cli
