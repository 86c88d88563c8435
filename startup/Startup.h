#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/drive/Drive.h"
#include "platform/drive/DriveOptions.h"
#include "platform/drive/TrackCache.h"

class CProtectedFiles;
namespace CLI {
class App;
}

// The start that both executables share: the application's name, the command line with the
// options every one of them takes (drive A:'s and --version), and drive A: itself. The backend
// is the executable's own.
namespace startup {

// The status of a bad command line, or of a drive that cannot be drive A:.
constexpr int kBadCommandLine = 2;

// The outcome of parsing a command line. When proceed is false (help or the version asked for,
// or a bad option), the program ends with exitCode after printing output to standard output and
// error to standard error.
struct ParsedCommandLine {
    bool proceed = true;
    int exitCode = 0;
    std::string output;
    std::string error;
};

class Startup {
public:
    // Names the application after argv[0] (its file name without the extension) and offers
    // --drive PATH, --bad-map MAPFILE, --transfer per-sector|whole-run|track (transfer unless
    // given), --codepage N (the disk's names' code page, which Parse makes the process's),
    // --bad-sectors spaces|guess and --version, whose line in the help is versionHelp.
    Startup(const std::string& description, int argc, const char* const* argv,
            const std::string& versionHelp = "Display program version information and exit",
            const std::string& transfer = drive::kPerSector);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The command line, for the executable's own options and commands before Parse, which adds
    // --version after them.
    CLI::App& Options() { return *m_options; }
    ParsedCommandLine Parse();
    // The drive options as parsed.
    const drive::DriveOptions& DriveOptions() const { return m_driveOptions; }
    // Drive A: offers to start the program again as administrator this way, where it can tell
    // that it could not be opened for want of that right (Windows' own).
    void OfferRestartElevated(std::function<bool()> restart) {
        m_restartElevated = std::move(restart);
    }

    // Opens the drive that the options name as drive A: for the life of this object, or takes
    // given instead (the simulated drive of in-process tests) without looking at --drive; on the
    // track transfer, a TrackCache over it. Returns a one-line error when the options name
    // nothing that can be drive A:.
    std::optional<std::string> OpenDriveA(drive::IDrive* given = nullptr);
    // When OpenDriveA failed because no drive was named and the system has none: what it lacks.
    // Empty otherwise, and once OpenImageAsDriveA has opened an image.
    const std::string& MissingDrive() const { return m_strMissingDrive; }
    // Opens the image file at path as drive A:, as --drive would, with the map beside it
    // (MapBeside) as --bad-map when the command line gave none. Returns a one-line error when it
    // cannot be drive A:; drive A: is then as it was.
    std::optional<std::string> OpenImageAsDriveA(const std::string& path);
    // The drive opened by OpenDriveA; a drive with neither path before it.
    drive::IDrive& DriveA() const { return *m_driveA; }
    // Which drive was taken when the default was not there; empty otherwise.
    const std::string& DriveNote() const { return m_strDriveNote; }

private:
    // Drive A: from now on: given, or on the track transfer a TrackCache over it.
    void UseDriveA(drive::IDrive& given);

    int m_argc;
    const char* const* m_argv;
    std::string m_versionHelp;
    std::unique_ptr<CLI::App> m_options;
    drive::DriveOptions m_driveOptions;
    int m_codePage;
    std::unique_ptr<drive::IDrive> m_opened;
    std::unique_ptr<drive::TrackCache> m_cache;
    drive::IDrive* m_driveA;
    // No file the stand-in writes replaces the drive's own.
    std::unique_ptr<CProtectedFiles> m_protected;
    std::string m_strDriveNote;
    std::string m_strMissingDrive;
    std::function<bool()> m_restartElevated;
};

// The GNU ddrescue map that lies beside an image file: the image's name with ".map" in place of
// its extension (disk.img, disk.map), or after its whole name (disk.img.map), whichever is there,
// in that order. Empty when neither is a file.
std::string MapBeside(const std::string& image);

// Shows help, the version or an error (error true) where the program's user sees it.
using Report = std::function<void(const std::string& text, bool error)>;
// On the standard streams: output to standard output, errors to standard error.
void ReportOnStreams(const std::string& text, bool error);

// What the windowed program's own options ask for.
struct ProgramOptions {
    // --whole-sectors: the wizards' outputs keep the whole last sector instead of ending at the
    // size in the file's entry.
    bool wholeSectors = false;
};

// The windowed program's start: the command line and drive A: as above, help, version and errors
// reported (on the standard streams unless the program has none), then run(argv[0], the start,
// the program's options); run installs the backend and runs the application object on the
// start's drive A:. When no drive was named and the system has none, the program runs all the
// same (MissingDrive says why, on standard error too), so that an image file can be opened as
// drive A:. Returns run's status, or 0 after help or the version, or kBadCommandLine. Where the
// program can start itself again as administrator, restartElevated does it (true when it started).
int RunProgram(
    const std::string& description, int argc, char** argv,
    const std::function<int(char* argv0, Startup& start, const ProgramOptions& options)>& run,
    const Report& report = ReportOnStreams, std::function<bool()> restartElevated = {});

}  // namespace startup
