#include "platform/drive/DriveOptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/drive/BadSectorMap.h"
#include "platform/drive/DeviceDrive.h"
#ifdef _WIN32
#include "platform/drive/win32/Win32Drive.h"
#endif

namespace drive {
namespace {

constexpr long long kImageBytes = kDiskBytes;

OpenedDrive Failure(std::string error) {
    return OpenedDrive{nullptr, std::move(error)};
}

}  // namespace

OpenedDrive OpenDrive(const DriveOptions& options) {
    Transfer transfer = Transfer::PerSector;
    if (options.transfer == kWholeRun) {
        transfer = Transfer::WholeRun;
    } else if (options.transfer != kPerSector) {
        return Failure("--transfer must be per-sector or whole-run, not \"" + options.transfer +
                       "\"");
    }
#ifdef _WIN32
    if (options.drive == kSystemDriveA) {
        if (!options.badMap.empty()) {
            return Failure("--bad-map needs an image file given with --drive");
        }
        return OpenedDrive{std::make_unique<Win32Drive>(transfer == Transfer::PerSector), {}};
    }
#endif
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
