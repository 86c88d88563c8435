#pragma once

#include <memory>
#include <string>

#include "platform/drive/Drive.h"

namespace CLI {
class App;
}

// The executables' choice of drive A:, made once at start-up from the command line.
namespace drive {

struct DriveOptions {
    std::string drive = "/dev/fd0";       // an image file of 1,474,560 bytes or a block device
    std::string badMap;                   // a GNU ddrescue mapfile; empty: every sector reads
    std::string transfer = "per-sector";  // "per-sector" or "whole-run"
};

// Adds --drive PATH, --bad-map MAPFILE and --transfer per-sector|whole-run to app; parsing app
// fills options.
void AddDriveOptions(CLI::App& app, DriveOptions& options);

// The outcome of parsing a command line. When proceed is false (help asked for, or a bad
// option), the program ends with exitCode after printing output to standard output and error to
// standard error.
struct ParsedCommandLine {
    bool proceed = true;
    int exitCode = 0;
    std::string output;
    std::string error;
};
ParsedCommandLine ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

// The drive that the options name, or a one-line error (the drive is null).
struct OpenedDrive {
    std::unique_ptr<IDrive> drive;
    std::string error;
};
// Checks the options: the path must be a regular file of exactly 1,474,560 bytes or a block
// device, and the map must parse. The drive itself is opened only by each sector access, so a
// floppy may be put in later.
OpenedDrive OpenDrive(const DriveOptions& options);

}  // namespace drive
