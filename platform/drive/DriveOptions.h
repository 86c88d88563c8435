#pragma once

#include <memory>
#include <string>

#include "platform/drive/Drive.h"

// The executables' choice of drive A:, made once at start-up from the command line.
namespace drive {

// The values of --transfer.
constexpr const char* kPerSector = "per-sector";
constexpr const char* kWholeRun = "whole-run";
constexpr const char* kTrack = "track";  // per-sector requests, served from whole tracks
// The values of --bad-sectors.
constexpr const char* kFillSpaces = "spaces";
constexpr const char* kFillGuess = "guess";

// The system's own drive A:: on Windows the real drive, elsewhere the first floppy device.
#ifdef _WIN32
constexpr const char* kSystemDriveA = "A:";
#else
constexpr const char* kSystemDriveA = "/dev/fd0";
#endif

struct DriveOptions {
    std::string drive = kSystemDriveA;  // a floppy image file or a block device
    std::string badMap;                 // a GNU ddrescue mapfile; empty: every sector reads
    std::string transfer = kPerSector;  // kPerSector, kWholeRun or kTrack
    // What a sector that fails holds for the engines: "spaces" (what a failed read leaves) or,
    // for a flux image, "guess" (the vote's best guess of its bytes).
    std::string badSectors = "spaces";
    // False when drive is the default: then, where the system has no /dev/fd0, the first
    // removable block device of a floppy's size is drive A:.
    bool driveGiven = false;
};

// The drive that the options name, or a one-line error (the drive is null).
struct OpenedDrive {
    std::unique_ptr<IDrive> drive;
    std::string error;
    // Which device was taken when the default was not there, for the user to see.
    std::string note;
    // When no drive was named and the system has none: what it lacks (error then adds how to
    // name one). Empty otherwise.
    std::string missing;
};
// Checks the options (the track transfer opens the drive as per-sector does; each executable puts
// its TrackCache over it at start-up): the path must be a flux image (an SCP file, told by its
// signature, which is decoded now and must hold a standard floppy), a regular file of a standard
// floppy's size (160 KB to 2.88 MB) or a block device (on Windows "A:", the real drive, without a
// map), and the map must parse. The path must open for reading: a permission error names the
// group that may read it. A block device whose size is known must hold a standard floppy; one with
// no disk in it is taken as a 1.44 MB drive, and read once a floppy is put in. The drive's disk is
// the file's or the device's size. The drive itself is opened only by each sector access. sysBlock
// is where the system lists its block devices, for the default drive's search.
OpenedDrive OpenDrive(const DriveOptions& options, const std::string& sysBlock = "/sys/block");

#ifdef _WIN32
class IWin32Calls;
// The same on Windows, where the system's own drive A: is made of calls: where the system has no
// drive A:, the default is missing and a drive A: named with --drive cannot be used.
OpenedDrive OpenDrive(const DriveOptions& options, IWin32Calls& calls);

// True for the names of Windows' own drive A:: "A:" or the device "\\.\A:", in either case.
bool NamesSystemDriveA(const std::string& drive);
#endif

// The first block device that sysBlock lists as removable and holding a standard floppy's bytes
// (a USB floppy drive with a disk in it), as /dev/NAME; empty when there is none.
std::string FirstRemovableFloppy(const std::string& sysBlock);

}  // namespace drive
