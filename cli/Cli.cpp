#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/Commands.h"
#include "cli/Help.h"
#include "cli/Reporting.h"
#include "floppy/Layout.h"
#include "floppy/SectorAccess.h"
#include "platform/Cp1252.h"
#include "platform/drive/Drive.h"
#include "platform/drive/DriveOptions.h"
#include "platform/drive/Geometry.h"
#include "platform/output/OutputFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/File.h"
#include "platform/system/Folder.h"
#include "platform/system/Interruption.h"
#include "platform/ui/App.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"
#include "startup/Startup.h"

namespace cli {
namespace {

using ui::console::ConsoleStreams;

// The help's usage line, in the form that the usage after a command-line error ends with; the
// options are listed below it.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string name) const override {
        return get_label("Usage") + ": " + name + " [" + get_label("OPTIONS") + "] COMMAND [ARG]\n";
    }
};

int UsageError(const CLI::App& app, const ConsoleStreams& streams, const std::string& reason) {
    streams.err << app.get_name() << ": " << reason << '\n' << Usage(app);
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

// The options that every command shares, beside the drive's.
struct ToolOptions {
    std::string dest;
    bool yes = false;
    bool no = false;
    bool quiet = false;
    std::string reportPath;
    bool wholeSectors = false;
    bool noTimes = false;
    std::string format;
    std::string fat;
};

// The standard format whose size in kilobytes the text names; null for any other text.
const drive::Format* FormatNamed(const std::string& kilobytes) {
    for (const drive::Format& format : drive::StandardFormats()) {
        if (kilobytes == std::to_string(format.kilobytes)) {
            return &format;
        }
    }
    return nullptr;
}

// The sizes that --format takes, "160, 180, …, 2880".
std::string FormatSizes() {
    std::string sizes;
    for (const drive::Format& format : drive::StandardFormats()) {
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(format.kilobytes);
    }
    return sizes;
}

void AddToolOptions(CLI::App& app, ToolOptions& options) {
    app.get_option("--drive")->type_name("PATH");
    app.get_option("--bad-map")->type_name("MAPFILE");
    app.add_option("--dest", options.dest, "Destination directory (default: the current one)")
        ->type_name("DIR");
    app.add_flag("--yes", options.yes, "Answer every question with OK, without asking")
        ->excludes(
            app.add_flag("--no", options.no, "Answer every question with Cancel, without asking"));
    app.add_flag("--quiet", options.quiet,
                 "Only warnings and errors: no progress bar, no success lines");
    app.add_option("--report", options.reportPath, "Write a line per file for scripts into FILE")
        ->type_name("FILE");
    app.add_option("--format", options.format,
                   "Read the floppy with the standard layout of a SIZE-kilobyte disk (" +
                       FormatSizes() + "), whatever its boot sector says")
        ->type_name("SIZE");
    app.add_flag("--whole-sectors", options.wholeSectors,
                 "Keep the whole last sector, as the windows write it, instead of cutting the "
                 "file at its size");
    app.add_flag("--no-times", options.noTimes,
                 "Leave each output the time it was written at, instead of the time of last "
                 "change that its entry gives");
    app.add_option("--fat", options.fat,
                   "Follow FAT copy N (1 or 2) alone, instead of the first with the second "
                   "beside it for what the first cannot read or breaks")
        ->type_name("N")
        ->check(CLI::IsMember({"1", "2"}));
    // Left-over words are sorted out after the parse, so that the reason names them plainly.
    app.allow_extras();
}

// Every command of the tool, in the order the help lists them.
std::vector<Command> AddCommands(CLI::App& app) {
    std::vector<Command> commands;
    for (const auto add :
         {AddRecoverCommands, AddImageCommands, AddUndeleteCommands, AddMapCommands}) {
        for (Command& command : add(app)) {
            commands.push_back(std::move(command));
        }
    }
    const std::string list = CommandList(app);
    app.footer(list);
    for (const Command& command : commands) {
        // The footer lists the commands in their usual form, under their own help too.
        command.words->fallthrough()->group("")->footer(list);
    }
    // After the commands, which keep the formatter of their own help.
    app.formatter(std::make_shared<HelpFormatter>());
    return commands;
}

// The one command that the parsed command line runs, or why there is none.
struct Chosen {
    const Command* command = nullptr;
    std::string fault;
};

Chosen ChosenCommand(const CLI::App& app, const std::vector<Command>& commands) {
    const auto parsed = std::find_if(commands.begin(), commands.end(), [](const Command& command) {
        return command.words->parsed();
    });
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        const std::string& word = extras.front();
        if (word.size() > 1 && word[0] == '-') {
            return {nullptr, "unknown option " + word};
        }
        return {nullptr,
                (parsed != commands.end() ? "unexpected argument " : "unknown command ") + word};
    }
    // Every command falls through to the tool's options, so a second command word would be
    // taken as a command of its own: "recover --all list" must not run the listing.
    if (const auto words = app.get_subcommands(); words.size() > 1) {
        return {nullptr, "unexpected argument " + words[1]->get_name()};
    }
    if (parsed == commands.end()) {
        return {nullptr, "a COMMAND is required"};
    }
    if (parsed->lacking) {
        if (std::string lacking = parsed->lacking(); !lacking.empty()) {
            return {nullptr, std::move(lacking)};
        }
    }
    return {&*parsed, std::string()};
}

// The path made absolute from the current folder, so that it keeps its meaning when the
// destination becomes current; as given when it cannot be.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Why the files that the command line names cannot serve the run, or empty: each output must be
// a name that may take a plain file of its own, and no two of them, nor an output and a file the
// run reads, may be one file. An input must be a file or a block device: a FIFO or a folder
// would hold the run up or read as nothing.
std::string RefusedFiles(const std::vector<NamedFile>& files, const drive::IDrive& drive) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const NamedFile& file = files[i];
        const std::string& named = file.named;
        if (file.role == NamedFile::Role::Output) {
            if (const auto fault = OutputNameFault(file.path, drive)) {
                return named + " " + *fault;
            }
        } else if (const sys::Kind kind = sys::KindAt(file.path, sys::Links::Followed);
                   kind == sys::Kind::Folder || kind == sys::Kind::Other) {
            return named + (kind == sys::Kind::Folder ? " is a folder" : " is not a file");
        }
        for (std::size_t j = 0; j < i; ++j) {
            const NamedFile& other = files[j];
            if ((file.role == NamedFile::Role::Output || other.role == NamedFile::Role::Output) &&
                SameNamedFile(file.path, other.path)) {
                return named + " names the same file as " + other.named +
                       "; no file of a run may replace another";
            }
        }
    }
    return {};
}

// Names the hidden files that a run killed before it could end (kill -9, a crash, the power)
// left in the destination: they are no file of this run, so they stay, but not unseen.
void NoteLeftovers(const ConsoleStreams& streams) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.rfind(".quorvane-", 0) == 0 && it->is_regular_file(kind) &&
            !it->is_symlink(kind)) {
            Note(streams, "found " + name + " (" + std::to_string(it->file_size(kind)) +
                              " bytes), what a run that was killed had begun to write; it is "
                              "left as it is: rename it to keep it");
        }
    }
}

// Runs the chosen command with the drive installed: the destination entered, every file the
// command line names checked, then the report opened. Nothing is written before all is checked.
int RunCommand(const Command& command, const ToolOptions& options, drive::IDrive& driveA,
               const std::string& badMap, const ConsoleStreams& streams) {
    // Named from where the tool was started, before the destination becomes current.
    std::vector<NamedFile> files;
    if (!options.reportPath.empty()) {
        files.push_back({"--report " + options.reportPath, Absolute(options.reportPath),
                         NamedFile::Role::Output});
    }
    if (!badMap.empty()) {
        files.push_back({"--bad-map " + badMap, Absolute(badMap), NamedFile::Role::Input});
    }
    CurrentDirRestorer restorer;
    // Unlike the main dialog, which goes on in whatever folder is current, a destination that
    // cannot be entered stops the run: the files would land somewhere nobody asked for.
    // The argument is already a path as the system spells it.
    if (!options.dest.empty() && !sys::ChangeDirectory(options.dest)) {
        return NamedFileError(streams, "--dest " + options.dest + ": " + std::strerror(errno));
    }
    std::size_t ownFiles = 0;
    if (command.files) {
        for (NamedFile& file : command.files()) {
            files.push_back(std::move(file));
            ++ownFiles;
        }
    }
    if (const std::string refused = RefusedFiles(files, driveA); !refused.empty()) {
        return NamedFileError(streams, refused);
    }
    NoteLeftovers(streams);
    std::unique_ptr<ReportFile> report;
    if (!options.reportPath.empty()) {
        report = ReportFile::Open(files.front().path, driveA);
        if (!report) {
            return NamedFileError(streams,
                                  "--report " + options.reportPath + ": " + std::strerror(errno));
        }
    }
    // No file the command makes lands on the report or the map; its own named files are kept
    // apart above.
    CProtectedFiles runFiles([&files, own = ownFiles](const std::string& path) {
        return std::any_of(
            files.begin(), files.end() - static_cast<std::ptrdiff_t>(own),
            [&path](const NamedFile& file) { return SameNamedFile(path, file.path); });
    });
    const auto answer = options.yes  ? ui::console::Answer::Ok
                        : options.no ? ui::console::Answer::Cancel
                                     : ui::console::Answer::Default;
    ui::console::CConsoleBackend backend(streams, answer, options.quiet);
    // The layout is read once, for every engine of the run.
    fat12::DiskLayout layout;
    if (const drive::Format* forced = FormatNamed(options.format)) {
        layout = fat12::ForcedLayout(*forced);
    } else {
        CSectorAccess access(driveA, AfxUnownedBoxes());
        layout = access.GetDiskLayout();
    }
    const Run run{
        streams,
        driveA,
        options.quiet,
        options.wholeSectors ? fat12::OutputLength::WholeSectors : fat12::OutputLength::EntrySize,
        report.get(),
        command.listing,
        layout,
        !options.noTimes,
        answer,
        options.fat == "1"   ? fat12::FatCopies::OnlyFirst
        : options.fat == "2" ? fat12::FatCopies::OnlySecond
                             : fat12::FatCopies::Both};
    int status = command.run(run);
    // Whatever the engines made of the opens that failed, the reason is this one.
    if (driveA.Replaced()) {
        Note(streams, drive::kReplacedDrive);
        status = kExitFailed;
    }
    // Ended from outside: the engines stopped as at a Cancel, the notes above say what each
    // output holds; the report is completed, and the status is the shell's for the signal.
    if (const int signal = sys::Interruption(); signal != 0) {
        Note(streams, std::string("interrupted by ") + sys::InterruptionName(signal) +
                          ": the run stopped there; what it wrote stays, and an output cut short "
                          "replaced no file");
        status = 128 + signal;
    }
    if (report && !report->Close()) {
        Note(streams, "--report " + options.reportPath + ": " + std::strerror(errno));
        return kExitFailed;
    }
    return status;
}

}  // namespace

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
    if (sys::ProgramTextTakesUtf8() && cp1252::IsForeignUtf8(path)) {
        // A long name in another script, which the program's text keeps as its UTF-8; on a
        // terminal its control characters as "?".
        if (!terminal) {
            CString bytes = path;
            std::replace(bytes.begin(), bytes.end(), '\n', '?');
            std::replace(bytes.begin(), bytes.end(), '\0', '?');
            return bytes;
        }
        std::u32string chars = *cp1252::DecodeUtf8(path);
        for (char32_t& c : chars) {
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
                c = U'?';
            }
        }
        return cp1252::CodePointsToUtf8(chars);
    }
    if (terminal) {
        std::string shown;
        for (char ch : path) {
            if (cp1252::IsControl(static_cast<BYTE>(ch))) {
                shown += '?';
                continue;
            }
#ifdef _WIN32
            // The program's text is in the ANSI code page there.
            shown += sys::AnsiToUtf8(std::string(1, ch));
#else
            shown += cp1252::ToUtf8(CString(1, ch));
#endif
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

std::string ShownLongName(const CString& name, bool terminal) {
    if (sys::ProgramTextTakesUtf8() && cp1252::IsForeignUtf8(name)) {
        return ShownPath(name, true);
    }
    CString shown = name;
    for (char& ch : shown) {
        if (cp1252::IsControl(static_cast<BYTE>(ch))) {
            ch = '?';
        }
    }
    return ShownPath(shown, terminal);
}

int RunCli(int argc, const char* const* argv, const ConsoleStreams& streams, drive::IDrive* drive) {
    AfxSetAppName("quorvane-cli");
    startup::Startup start(
        "Recovers files from damaged PC FAT12 floppies of every standard size (160 KB to 2.88 MB), "
        "through the same engines as quorvane.",
        argc, argv, "Display program version information and exit", drive::kTrack);
    CLI::App& app = start.Options();
    ToolOptions options;
    AddToolOptions(app, options);
    const std::vector<Command> commands = AddCommands(app);

    const startup::ParsedCommandLine parsed = start.Parse();
    if (!parsed.proceed) {
        if (parsed.exitCode == 0) {
            streams.out << parsed.output;
            streams.err << parsed.error;
            return kExitSucceeded;
        }
        std::string reason = parsed.error.substr(0, parsed.error.find('\n'));
        return UsageError(app, streams, reason.empty() ? "bad command line" : reason);
    }
    const Chosen chosen = ChosenCommand(app, commands);
    if (!chosen.command) {
        return UsageError(app, streams, chosen.fault);
    }
    if (!options.format.empty() && FormatNamed(options.format) == nullptr) {
        return UsageError(app, streams,
                          "--format takes " + FormatSizes() + ", not \"" + options.format + "\"");
    }
    if (const auto error = start.OpenDriveA(drive)) {
        return NamedFileError(streams, *error);
    }
    if (!start.DriveNote().empty()) {
        Note(streams, start.DriveNote());
    }
    // The command is one operation: on the track transfer, each track it needs is read once.
    drive::Operation operation(start.DriveA());
    return RunCommand(*chosen.command, options, start.DriveA(), start.DriveOptions().badMap,
                      streams);
}

}  // namespace cli
