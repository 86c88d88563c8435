/*
 * Turns a command line into an opened drive A: and hands both to the program's own code. The
 * constructor declares the shared options, the caller may add more, Parse reads them, and
 * OpenDriveA or OpenImageAsDriveA then opens a drive from the stored options. Both ways of opening
 * end in UseDriveA, which puts the track cache in front when asked for and renews the guard over
 * the drive's own files. RunProgram walks through these steps in order and decides whether a
 * failure ends the program or lets it start without a drive.
 */
#include "startup/Startup.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/system/CodePage.h"
#include "platform/ui/App.h"
#include "platform/ui/File.h"

namespace startup {
namespace {

// Every option and argument that takes a value, in app and its commands, refuses an empty one:
// it names no file, folder or choice, and taken silently it would stand for a default.
void RefuseEmptyValues(CLI::App& app) {
    for (CLI::Option* option : app.get_options()) {
        // A flag expects no value, so its maximum is 0 and it gets no check.
        if (option->get_items_expected_max() > 0) {
            option->check(CLI::Validator(
                [](const std::string& value) {
                    // CLI11 takes an empty result as a pass and any other text as the error
                    // message.
                    return value.empty() ? std::string("must not be empty") : std::string();
                },
                ""));
        }
    }
    // The empty filter returns every command defined; calling without an argument would return
    // only those already parsed, which is none at this point.
    for (CLI::App* command : app.get_subcommands({})) {
        RefuseEmptyValues(*command);
    }
}

}  // namespace

Startup::Startup(const std::string& description, int argc, const char* const* argv,
                 const std::string& versionHelp, const std::string& transfer)
    : m_argc(argc),
      m_argv(argv),
      m_versionHelp(versionHelp),
      m_codePage(sys::kDefaultDiskCodePage),
      m_driveA(&drive::NoDriveA()) {
    // Set before the options are declared, because capture_default_str copies the current value
    // into the help.
    m_driveOptions.transfer = transfer;
    // AfxGetAppName below gives the name set here, and the help and the version line use it.
    ui::SetAppNameFromPath(argc > 0 ? argv[0] : nullptr);
    const CString name = AfxGetAppName();
    m_options = std::make_unique<CLI::App>(description, name);
    m_options
        ->add_option("--drive", m_driveOptions.drive, "Image file or block device used as drive A:")
        ->capture_default_str();
    m_options->add_option("--bad-map", m_driveOptions.badMap,
                          "GNU ddrescue mapfile: sectors not marked \"+\" cannot be read");
    m_options
        ->add_option("--transfer", m_driveOptions.transfer,
                     "How sectors are read: per-sector, one request a sector, sent three times; "
                     "whole-run, each run of sectors in one request; track, the per-sector "
                     "requests served from whole tracks, each read once an operation")
        ->check(CLI::IsMember({drive::kPerSector, drive::kWholeRun, drive::kTrack}))
        ->capture_default_str();
    m_options
        ->add_option("--codepage", m_codePage,
                     "The DOS code page of the disk's 8.3 names, such as 437, 850, 852, 866 or "
                     "1252")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // The check sees the raw text, before CLI11 converts it, so it has to read the
                // number itself. Text that is no number fails without the system being asked about
                // it.
                int number = 0;
                const bool read = CLI::detail::lexical_cast(text, number);
                return read && sys::CodePageKnown(number)
                           ? std::string()
                           : "the system cannot convert names from code page " + text;
            },
            "", "codepage"))
        ->capture_default_str();
    m_options
        ->add_option("--bad-sectors", m_driveOptions.badSectors,
                     "What an unreadable sector holds: spaces, as a failed read leaves it; or, "
                     "with a flux image, guess, the vote of its revolutions (still unreadable)")
        ->check(CLI::IsMember({drive::kFillSpaces, drive::kFillGuess}))
        ->capture_default_str();
}

Startup::~Startup() = default;

ParsedCommandLine Startup::Parse() {
    // Last, so that the help lists it after the executable's own options.
    m_options->set_version_flag("--version", m_options->get_name() + " " + QUORVANE_VERSION,
                                m_versionHelp);
    // Done here rather than in the constructor so that the options and commands the executable
    // added through Options() are covered too.
    RefuseEmptyValues(*m_options);
    // CLI11 reports a bad command line, and help, by throwing; nothing above this sees it.
    try {
        m_options->parse(m_argc, m_argv);
        // Reached only when the whole line was accepted; a bad option or a request for help throws
        // first and leaves the process's code page alone.
        sys::UseDiskCodePage(m_codePage);
        return {};
    } catch (const CLI::ParseError& e) {
        std::ostringstream output;
        std::ostringstream error;
        // For help and the version CLI11 writes to the first stream and returns 0; for a real
        // error it writes to the second and returns a nonzero code.
        const int code = m_options->exit(e, output, error);
        return {false, code, output.str(), error.str()};
    }
}

std::optional<std::string> Startup::OpenDriveA(drive::IDrive* given) {
    if (!given) {
        // The option has a default, so its text alone cannot tell whether the user named a drive;
        // the count can.
        m_driveOptions.driveGiven = m_options->get_option("--drive")->count() > 0;
        drive::OpenedDrive opened = drive::OpenDrive(m_driveOptions);
        if (!opened.drive) {
            m_strMissingDrive = std::move(opened.missing);
            return opened.error;
        }
        m_opened = std::move(opened.drive);
        m_strDriveNote = std::move(opened.note);
        given = m_opened.get();
    }
    UseDriveA(*given);
    return std::nullopt;
}

std::optional<std::string> Startup::OpenImageAsDriveA(const std::string& path) {
    // Works on a copy, so that a failed open leaves the options, the current drive and its cache
    // as they were.
    drive::DriveOptions options = m_driveOptions;
    options.drive = path;
    options.driveGiven = true;
    if (options.badMap.empty()) {
        options.badMap = MapBeside(path);
    }
    drive::OpenedDrive opened = drive::OpenDrive(options);
    if (!opened.drive) {
        return opened.error;
    }
    m_driveOptions = std::move(options);
    m_strMissingDrive.clear();
    // The cache over the drive it replaces goes first.
    m_cache.reset();
    // Destroys the replaced drive, to which m_driveA and the guard's predicate may still point, so
    // UseDriveA must follow before anything uses them.
    m_opened = std::move(opened.drive);
    UseDriveA(*m_opened);
    return std::nullopt;
}

void Startup::UseDriveA(drive::IDrive& driveA) {
    drive::IDrive* given = &driveA;
    if (m_restartElevated) {
        given->OfferRestart(m_restartElevated);
    }
    // The cache refers to the drive beneath it. m_cache is declared after m_opened and so is
    // destroyed before it.
    if (m_driveOptions.transfer == drive::kTrack) {
        // The tracks are those of the disk's size; a drive that cannot tell it has a 1.44 MB one.
        const drive::Format* format = drive::FormatOfSectors(given->DiskSectors());
        m_cache = std::make_unique<drive::TrackCache>(
            *given, format != nullptr ? format->geometry : drive::Format1440().geometry);
        given = m_cache.get();
    }
    m_driveA = given;
    // Without this reset the new guard would be built while the old one still exists, and the old
    // one would be destroyed last.
    m_protected.reset();
    m_protected = std::make_unique<CProtectedFiles>(
        [given](const std::string& path) { return given->IsOwnFile(path); });
}

std::string MapBeside(const std::string& image) {
    const std::filesystem::path path(image);
    std::filesystem::path replaced = path;
    replaced.replace_extension(".map");
    // For an image itself called disk.map the first candidate is the image, which the comparison
    // below skips, leaving disk.map.map.
    for (const std::filesystem::path& map : {replaced, std::filesystem::path(image + ".map")}) {
        std::error_code error;
        // With the error code passed in, a path that cannot be examined counts as no map instead
        // of throwing.
        if (map != path && std::filesystem::is_regular_file(map, error)) {
            return map.string();
        }
    }
    return {};
}

void ReportOnStreams(const std::string& text, bool error) {
    (error ? std::cerr : std::cout) << text;
}

int RunProgram(
    const std::string& description, int argc, char** argv,
    const std::function<int(char* argv0, Startup& start, const ProgramOptions& options)>& run,
    const Report& report, std::function<bool()> restartElevated) {
    Startup start(description, argc, argv, "Print the version and exit");
    ProgramOptions options;
    start.Options().add_flag("--whole-sectors", options.wholeSectors,
                             "Keep the whole last sector of a recovered or undeleted file "
                             "instead of cutting the file at its size");
    const ParsedCommandLine parsed = start.Parse();
    if (!parsed.proceed) {
        if (!parsed.output.empty()) {
            report(parsed.output, false);
        }
        if (!parsed.error.empty()) {
            report(parsed.error, true);
        }
        // Folds CLI11's various error codes into one status, keeping 0 for help and the version.
        return parsed.exitCode == 0 ? 0 : kBadCommandLine;
    }
    // Has to come before OpenDriveA, since UseDriveA passes the offer on only if it is already
    // set.
    start.OfferRestartElevated(std::move(restartElevated));
    if (const auto error = start.OpenDriveA()) {
        // With no drive at all the program still starts, from a menu too, and offers to open
        // an image file instead; a drive that was named and cannot be used ends it.
        if (start.MissingDrive().empty()) {
            report(AfxGetAppName() + ": " + *error + "\n", true);
            return kBadCommandLine;
        }
        std::cerr << AfxGetAppName() << ": " << *error << '\n';
    }
    if (!start.DriveNote().empty()) {
        std::cerr << AfxGetAppName() << ": " << start.DriveNote() << '\n';
    }
    return run(argc > 0 ? argv[0] : nullptr, start, options);
}

}  // namespace startup
