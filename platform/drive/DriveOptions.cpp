#include "platform/drive/DriveOptions.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/drive/BadSectorMap.h"
#include "platform/drive/DeviceDrive.h"

namespace drive {
namespace {

constexpr long long kImageBytes = kDiskBytes;
constexpr const char* kPerSector = "per-sector";
constexpr const char* kWholeRun = "whole-run";

OpenedDrive Failure(std::string error) {
    return OpenedDrive{nullptr, std::move(error)};
}

}  // namespace

void AddDriveOptions(CLI::App& app, DriveOptions& options) {
    app.add_option("--drive", options.drive, "Image file or block device used as drive A:")
        ->capture_default_str();
    app.add_option("--bad-map", options.badMap,
                   "GNU ddrescue mapfile: sectors not marked \"+\" cannot be read");
    app.add_option("--transfer", options.transfer,
                   "Paths the system offers: per-sector, or whole-run only")
        ->check(CLI::IsMember({kPerSector, kWholeRun}))
        ->capture_default_str();
}

ParsedCommandLine ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    // CLI11 reports a bad command line, and help, by throwing; nothing above this sees it.
    try {
        app.parse(argc, argv);
        return {};
    } catch (const CLI::ParseError& e) {
        std::ostringstream output;
        std::ostringstream error;
        const int code = app.exit(e, output, error);
        return {false, code, output.str(), error.str()};
    }
}

OpenedDrive OpenDrive(const DriveOptions& options) {
    Transfer transfer = Transfer::PerSector;
    if (options.transfer == kWholeRun) {
        transfer = Transfer::WholeRun;
    } else if (options.transfer != kPerSector) {
        return Failure("--transfer must be per-sector or whole-run, not \"" + options.transfer +
                       "\"");
    }
    struct stat st {};
    if (::stat(options.drive.c_str(), &st) != 0) {
        return Failure(options.drive + ": " + std::strerror(errno));
    }
    if (S_ISREG(st.st_mode)) {
        if (st.st_size != kImageBytes) {
            return Failure(options.drive + " is not a 1.44 MB floppy image (" +
                           std::to_string(st.st_size) + " bytes)");
        }
    } else if (!S_ISBLK(st.st_mode)) {
        return Failure(options.drive + " is neither a floppy image file nor a block device");
    }
    BadSectorMap map;
    if (!options.badMap.empty()) {
        map = ReadBadSectorMap(options.badMap);
        if (!map.ok) {
            return Failure(map.error);
        }
    }
    // Every sector access opens the path anew, after the destination folder may have become
    // current: a relative path must not move with it.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(options.drive, error);
    if (error) {
        return Failure(options.drive + ": " + error.message());
    }
    return OpenedDrive{std::make_unique<DeviceDrive>(absolute.string(), transfer, map.unreadable),
                       {}};
}

}  // namespace drive
