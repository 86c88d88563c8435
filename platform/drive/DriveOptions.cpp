#include "platform/drive/DriveOptions.h"

#include <sys/stat.h>

#include <algorithm>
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
#ifdef _WIN32
#include "platform/drive/win32/Win32Drive.h"
#endif

namespace drive {
namespace {

constexpr long long kImageBytes = kDiskBytes;

OpenedDrive Failure(std::string error) {
    return OpenedDrive{nullptr, std::move(error), {}};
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

// The images of the smaller floppies (160 KB to 1.2 MB): padding one would not make it a 1.44 MB
// disk.
bool IsSmallerFloppysImage(long long bytes) {
    constexpr long long kSizes[] = {163840, 184320, 327680, 368640, 737280, 1228800};
    return std::find(std::begin(kSizes), std::end(kSizes), bytes) != std::end(kSizes);
}

// A regular file of another size than a 1.44 MB disk's. One cut short (a copy that stopped early)
// can still be read once a copy of it is whole; the original is left as it is.
std::string WrongSize(const std::string& path, long long bytes) {
    std::string error =
        path + " is not a 1.44 MB floppy image (" + std::to_string(bytes) + " bytes)";
    if (bytes > 0 && bytes < kImageBytes && !IsSmallerFloppysImage(bytes)) {
        error += "; drive A: must be a whole disk: if " + path +
                 " is one cut short, copy it and pad the copy with zeros to " +
                 std::to_string(kImageBytes) + " bytes";
#ifndef _WIN32
        error += " (truncate -s " + std::to_string(kImageBytes) + " COPY)";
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
        if (ReadLine(device / "removable") == "1" &&
            ReadLine(device / "size") == std::to_string(kDiskBytes / 512)) {
            return "/dev/" + name;
        }
    }
    return {};
}

OpenedDrive OpenDrive(const DriveOptions& options, const std::string& sysBlock) {
    Transfer transfer = Transfer::PerSector;
    if (options.transfer == kWholeRun) {
        transfer = Transfer::WholeRun;
    } else if (options.transfer != kPerSector && options.transfer != kTrack) {
        return Failure("--transfer must be per-sector, whole-run or track, not \"" +
                       options.transfer + "\"");
    }
#ifdef _WIN32
    if (options.drive == kSystemDriveA) {
        if (!options.badMap.empty()) {
            return Failure("--bad-map needs an image file given with --drive");
        }
        return OpenedDrive{std::make_unique<Win32Drive>(transfer == Transfer::PerSector), {}, {}};
    }
#endif
    std::string path = options.drive;
    std::string note;
    struct stat st {};
    if (!options.driveGiven && path == kSystemDriveA && ::stat(path.c_str(), &st) != 0) {
        path = FirstRemovableFloppy(sysBlock);
        if (path.empty()) {
            return Failure(std::string("there is no ") + kSystemDriveA +
                           " and no removable block device holding a 1.44 MB floppy; name the "
                           "drive or an image file with --drive PATH");
        }
        note = "drive A: is " + path + ", a removable 1.44 MB block device (there is no " +
               kSystemDriveA + ")";
    }
    if (::stat(path.c_str(), &st) != 0) {
        return Failure(path + ": " + std::strerror(errno));
    }
    if (S_ISREG(st.st_mode)) {
        if (st.st_size != kImageBytes) {
            return Failure(WrongSize(path, st.st_size));
        }
    } else if (!S_ISBLK(st.st_mode)) {
        return Failure(path + " is neither a floppy image file nor a block device");
    }
#ifndef _WIN32
    std::uint64_t deviceBytes = 0;
    if (const auto unreadable = CheckReadable(path, st, deviceBytes)) {
        return Failure(*unreadable);
    }
    // A 720 KB or 2.88 MB disk would be read as garbage with the fixed layout.
    if (deviceBytes != 0 && deviceBytes != kImageBytes) {
        return Failure(path + " is a block device of " + std::to_string(deviceBytes) +
                       " bytes, not a 1.44 MB floppy (1474560 bytes)");
    }
#endif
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
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return Failure(path + ": " + error.message());
    }
    return OpenedDrive{
        std::make_unique<DeviceDrive>(absolute.string(), transfer, map.unreadable), {}, note};
}

}  // namespace drive
