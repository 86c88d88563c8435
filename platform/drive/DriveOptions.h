#pragma once

#include <memory>
#include <string>

#include "platform/drive/Drive.h"

// The executables' choice of drive A:, made once at start-up from the command line.
namespace drive {

// The values of --transfer.
constexpr const char* kPerSector = "per-sector";
constexpr const char* kWholeRun = "whole-run";

// The system's own drive A:: on Windows the real drive, elsewhere the first floppy device.
#ifdef _WIN32
constexpr const char* kSystemDriveA = "A:";
#else
constexpr const char* kSystemDriveA = "/dev/fd0";
#endif

struct DriveOptions {
    std::string drive = kSystemDriveA;    // an image file of 1,474,560 bytes or a block device
    std::string badMap;                   // a GNU ddrescue mapfile; empty: every sector reads
    std::string transfer = "per-sector";  // "per-sector" or "whole-run"
};

// The drive that the options name, or a one-line error (the drive is null).
struct OpenedDrive {
    std::unique_ptr<IDrive> drive;
    std::string error;
};
// Checks the options: the path must be a regular file of exactly 1,474,560 bytes or a block
// device (on Windows "A:", the real drive, without a map), and the map must parse. The drive itself
// is opened only by each sector access, so a floppy may be put in later.
OpenedDrive OpenDrive(const DriveOptions& options);

}  // namespace drive
