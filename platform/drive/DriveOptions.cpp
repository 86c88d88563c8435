#include "platform/drive/DriveOptions.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "platform/drive/BadSectorMap.h"
#include "platform/drive/DeviceDrive.h"
#include "platform/drive/FluxDrive.h"
#include "platform/drive/Geometry.h"
#ifdef _WIN32
#include "platform/drive/win32/Win32Drive.h"
#endif

namespace drive {
namespace {

OpenedDrive Failure(std::string error) {
    return OpenedDrive{nullptr, std::move(error), {}, {}};
}

// No drive was named and the system has none: what it lacks, and how to name one.
OpenedDrive NoDrive(std::string lacking) {
    OpenedDrive none = Failure(lacking + "; name the drive or an image file with --drive PATH");
    none.missing = std::move(lacking);
    return none;
}

#ifndef _WIN32
// What a user lacking the right to read path needs to be told: who may read it.
std::string WhoMayRead(const std::string& path, const struct stat& st) {
    const struct group* group = ::getgrgid(st.st_gid);
    const std::string name = group ? group->gr_name : std::to_string(st.st_gid);
    if ((st.st_mode & S_IRGRP) != 0 && st.st_gid != 0) {
        return "cannot read " + path + ": " + std::strerror(EACCES) + "; members of the group " +
               name + " may read it (sudo adduser \"$USER\" " + name + ", then log in again)";
    }
    return "cannot read " + path + ": " + std::strerror(EACCES) +
           "; only its owner may read it (or root: sudo)";
}

// Opens the path for reading once, as every sector access will: a permission error is said now,
// not as a damaged directory later. For a block device, its size when it has a disk in it.
std::optional<std::string> CheckReadable(const std::string& path, const struct stat& st,
                                         std::uint64_t& deviceBytes) {
    deviceBytes = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            return WhoMayRead(path, st);
        }
        // A drive without a disk in it: the floppy may be put in later.
        if (S_ISBLK(st.st_mode) && (errno == ENOMEDIUM || errno == ENXIO || errno == EIO)) {
            return std::nullopt;
        }
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    std::uint64_t bytes = 0;
    if (S_ISBLK(st.st_mode) && ::ioctl(fd, BLKGETSIZE64, &bytes) == 0) {
        deviceBytes = bytes;
    }
    ::close(fd);
    return std::nullopt;
}
#endif

// The disk an image cut short to bytes was a copy of: the standard disk whose sectors its boot
// sector counts, when that is larger; otherwise the smallest standard disk larger than bytes. None
// above the largest.
const Format* WholeDiskOf(const std::string& path, long long bytes) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 21> boot{};
    in.read(reinterpret_cast<char*>(boot.data()), boot.size());
    const bool sectors512 = in && boot[11] == 0x00 && boot[12] == 0x02;
    const Format* counted = sectors512 ? FormatOfSectors(boot[19] | (boot[20] << 8)) : nullptr;
    if (counted != nullptr && static_cast<long long>(counted->geometry.Bytes()) > bytes) {
        return counted;
    }
    for (const Format& format : StandardFormats()) {
        if (static_cast<long long>(format.geometry.Bytes()) > bytes) {
            return &format;
        }
    }
    return nullptr;
}

// A regular file of no standard disk's size. One cut short (a copy that stopped early) can still
// be read once a copy of it is whole, padded to its disk's size; the original is left as it is.
std::string WrongSize(const std::string& path, long long bytes) {
    std::string error = path + " is not a floppy image (" + std::to_string(bytes) +
                        " bytes; a floppy image holds " + StandardSizesInBytes() + " bytes)";
    const Format* larger = WholeDiskOf(path, bytes);
    if (bytes > 0 && larger != nullptr) {
        const std::string whole = std::to_string(larger->geometry.Bytes());
        error += "; drive A: must be a whole disk: if " + path +
                 " is one cut short, copy it and pad the copy with zeros to " + whole +
                 " bytes (a " + larger->size + " disk)";
#ifndef _WIN32
        error += " (truncate -s " + whole + " COPY)";
#endif
        error += ", then give the copy as --drive; its missing end reads as zeros";
    }
    return error;
}

std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The drive of a flux image: decoded now, and drive A: only when it holds a standard floppy in
// that floppy's own shape.
OpenedDrive OpenFlux(const std::string& path, const DriveOptions& options, Transfer transfer,
                     BadSectorFill fill) {
    if (!options.badMap.empty()) {
        return Failure(
            "--bad-map does not go with a flux image: its decoding says which sectors "
            "read");
    }
    OpenedFlux opened = OpenFluxDrive(path, transfer, fill);
    if (!opened.drive) {
        return Failure(opened.error);
    }
    const Geometry geometry = opened.drive->DiskGeometry();
    const Format* format = FormatOfSectors(static_cast<std::uint64_t>(geometry.Sectors()));
    if (format == nullptr || format->geometry != geometry) {
        const auto count = [](int n, const char* one, const char* many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        return Failure(path + " holds a disk of " +
                       count(geometry.cylinders, "cylinder", "cylinders") + ", " +
                       count(geometry.heads, "head", "heads") + " and " +
                       count(geometry.sectorsPerTrack, "sector", "sectors") +
                       " a track, which is no standard floppy's shape");
    }
    return OpenedDrive{std::move(opened.drive), {}, {}, {}};
}

}  // namespace

std::string FirstRemovableFloppy(const std::string& sysBlock) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(sysBlock, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::filesystem::path device = std::filesystem::path(sysBlock) / name;
        // The size file counts 512-byte units whatever the device's own sector size.
        const std::string size = ReadLine(device / "size");
        const bool floppySize = std::any_of(
            StandardFormats().begin(), StandardFormats().end(), [&](const Format& format) {
                return size == std::to_string(format.geometry.Sectors());
            });
        if (ReadLine(device / "removable") == "1" && floppySize) {
            return "/dev/" + name;
        }
    }
    return {};
}

#ifdef _WIN32
bool NamesSystemDriveA(const std::string& drive) {
    std::string name = drive;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name == kSystemDriveA || name == std::string("\\\\.\\") + kSystemDriveA;
}
#endif

#ifdef _WIN32
OpenedDrive OpenDrive(const DriveOptions& options, const std::string&) {
    return OpenDrive(options, SystemCalls());
}

OpenedDrive OpenDrive(const DriveOptions& options, IWin32Calls& calls) {
#else
OpenedDrive OpenDrive(const DriveOptions& options, const std::string& sysBlock) {
#endif
    Transfer transfer = Transfer::PerSector;
    if (options.transfer == kWholeRun) {
        transfer = Transfer::WholeRun;
    } else if (options.transfer != kPerSector && options.transfer != kTrack) {
        return Failure("--transfer must be per-sector, whole-run or track, not \"" +
                       options.transfer + "\"");
    }
    BadSectorFill fill = BadSectorFill::Spaces;
    if (options.badSectors == kFillGuess) {
        fill = BadSectorFill::Guess;
    } else if (options.badSectors != kFillSpaces) {
        return Failure("--bad-sectors must be spaces or guess, not \"" + options.badSectors + "\"");
    }
    // Only a flux image holds what a bad sector's bytes may have been.
    const std::string noGuesses =
        "--bad-sectors guess needs a flux image (an SCP file) given with --drive";
#ifdef _WIN32
    if (NamesSystemDriveA(options.drive)) {
        if (!options.badMap.empty()) {
            return Failure("--bad-map needs an image file given with --drive");
        }
        if (fill == BadSectorFill::Guess) {
            return Failure(noGuesses);
        }
        // A drive letter that the system does not have: \\.\A: would not open either.
        if (!SystemHasDriveA(calls)) {
            const std::string lacking = "there is no drive A: on this system";
            return options.driveGiven ? Failure(lacking) : NoDrive(lacking);
        }
        auto driveA = std::make_unique<Win32Drive>(transfer == Transfer::PerSector, calls);
        std::string note;
        // Only Windows 9x has the absolute-disk device: elsewhere every sector access takes the
        // raw volume, and the user is told so rather than left to wonder.
        if (transfer == Transfer::PerSector && driveA->OpenPerSectorChannel() == nullptr) {
            note = "the " + options.transfer +
                   " transfer needs the VWIN32 device of Windows 9x, which this system does not "
                   "have: drive A: is read and written " +
                   kWholeRun;
        }
        return OpenedDrive{std::move(driveA), {}, note, {}};
    }
#endif
    std::string path = options.drive;
    std::string note;
    struct stat st {};
#ifndef _WIN32
    // Where there is no floppy device of the usual name, a USB floppy drive is drive A:.
    if (!options.driveGiven && path == kSystemDriveA && ::stat(path.c_str(), &st) != 0) {
        path = FirstRemovableFloppy(sysBlock);
        if (path.empty()) {
            return NoDrive(std::string("there is no ") + kSystemDriveA +
                           " and no removable block device holding a floppy");
        }
        note = "drive A: is " + path + ", a removable floppy block device (there is no " +
               kSystemDriveA + ")";
    }
#endif
    if (::stat(path.c_str(), &st) != 0) {
        return Failure(path + ": " + std::strerror(errno));
    }
    // A flux image is told by its signature, whatever its name.
    const bool flux = S_ISREG(st.st_mode) && IsFluxImage(path);
    // A block device with no disk in it cannot tell its size yet: the boot sector will.
    std::uint64_t diskBytes = 0;
    if (S_ISREG(st.st_mode)) {
        if (!flux && FormatOfBytes(static_cast<std::uint64_t>(st.st_size)) == nullptr) {
            return Failure(WrongSize(path, st.st_size));
        }
        diskBytes = static_cast<std::uint64_t>(st.st_size);
    } else if (!S_ISBLK(st.st_mode)) {
        return Failure(path + " is neither a floppy image file nor a block device");
    }
#ifndef _WIN32
    std::uint64_t deviceBytes = 0;
    if (const auto unreadable = CheckReadable(path, st, deviceBytes)) {
        return Failure(*unreadable);
    }
    if (deviceBytes != 0 && FormatOfBytes(deviceBytes) == nullptr) {
        return Failure(path + " is a block device of " + std::to_string(deviceBytes) +
                       " bytes, not a floppy (" + StandardSizesInBytes() + " bytes)");
    }
    if (S_ISBLK(st.st_mode)) {
        diskBytes = deviceBytes;
    }
#endif
    if (flux) {
        return OpenFlux(path, options, transfer, fill);
    }
    if (fill == BadSectorFill::Guess) {
        return Failure(noGuesses);
    }
    BadSectorMap map;
    if (!options.badMap.empty()) {
        // A device that cannot tell its size may hold the largest floppy.
        const std::uint64_t mapped =
            diskBytes != 0 ? diskBytes : StandardFormats().back().geometry.Bytes();
        map = ReadBadSectorMap(options.badMap, static_cast<std::uint32_t>(mapped / kSectorBytes));
        if (!map.ok) {
            return Failure(map.error);
        }
    }
    // Every sector access opens the path anew, after the destination folder may have become
    // current: a relative path must not move with it.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return Failure(path + ": " + error.message());
    }
    return OpenedDrive{
        std::make_unique<DeviceDrive>(absolute.string(), transfer, map.unreadable,
                                      static_cast<std::uint32_t>(diskBytes / kSectorBytes)),
        {},
        note,
        {}};
}

}  // namespace drive
