// Files by POSIX descriptor.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/system/File.h"

namespace sys {
namespace {

Kind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return Kind::File;
    }
    if (S_ISDIR(mode)) {
        return Kind::Folder;
    }
    // A symbolic link, seen only through lstat, ends up as Other too.
    return S_ISBLK(mode) ? Kind::BlockDevice : Kind::Other;
}

}  // namespace

int Open(const std::string& path, unsigned flags) {
    // By the access asked for (kRead, kWrite, kReadWrite; the fourth value reads).
    constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDONLY};
    // The low two bits pick the access: kReadWrite with kNoWait is 0xA, and 0xA & 0x3 is 2,
    // O_RDWR. Without O_CREAT a missing file fails instead of being made. O_CLOEXEC is set in the
    // open itself, so no program started by another thread meanwhile can inherit the descriptor.
    int how = O_CLOEXEC | kAccess[flags & 0x3];
    if (flags & kNoWait) {
        how |= O_NONBLOCK;
    }
    if (flags & kNoFollow) {
        how |= O_NOFOLLOW;
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), how);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenForSectors(const std::string& path, unsigned flags) {
    const int fd = Open(path, flags);
    // A failed open passes through as -1 with its errno, and a plain file, such as a disk image,
    // keeps its cached I/O.
    if (fd < 0 || KindOf(fd) != Kind::BlockDevice) {
        return fd;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // F_SETFL replaces the whole set of status flags, so O_DIRECT is added to those just read.
    // From here on, transfers may have to be aligned to the device's blocks in buffer, length and
    // offset.
    if (status < 0 || ::fcntl(fd, F_SETFL, status | O_DIRECT) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Close(int fd) {
    // Linux closes the descriptor even when the close is interrupted.
    return ::close(fd) == 0 || errno == EINTR;
}

std::ptrdiff_t Read(int fd, void* buffer, std::size_t bytes) {
    ssize_t done = -1;
    do {
        done = ::read(fd, buffer, bytes);
    } while (done < 0 && errno == EINTR);
    return done;
}

std::ptrdiff_t Write(int fd, const void* buffer, std::size_t bytes) {
    ssize_t done = -1;
    do {
        // A short count is returned as it is; a caller that needs every byte written loops, as
        // COutputFile::Write does.
        done = ::write(fd, buffer, bytes);
    } while (done < 0 && errno == EINTR);
    return done;
}

std::ptrdiff_t ReadAt(int fd, void* buffer, std::size_t bytes, std::uint64_t offset) {
    ssize_t done = -1;
    do {
        // pread leaves the file's position alone, so this can be mixed with Read and SeekTo.
        done = ::pread(fd, buffer, bytes, static_cast<off_t>(offset));
    } while (done < 0 && errno == EINTR);
    return done;
}

std::ptrdiff_t WriteAt(int fd, const void* buffer, std::size_t bytes, std::uint64_t offset) {
    ssize_t done = -1;
    do {
        done = ::pwrite(fd, buffer, bytes, static_cast<off_t>(offset));
    } while (done < 0 && errno == EINTR);
    return done;
}

bool Flush(int fd) {
    // EINVAL: something that cannot be flushed (a pipe, a terminal).
    return ::fsync(fd) == 0 || errno == EINVAL;
}

bool FlushData(int fd) {
    // Unlike Flush, this reports EINVAL as a failure.
    return ::fdatasync(fd) == 0;
}

Kind KindOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? KindOfMode(st.st_mode) : Kind::Unknown;
}

Kind KindAt(const std::string& path, Links links) {
    struct stat st {};
    const int looked = links == Links::Own ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (looked != 0) {
        // With links followed, a link whose target is gone is Missing as well. A path that runs
        // through a plain file fails with ENOTDIR and is Unknown.
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    }
    return KindOfMode(st.st_mode);
}

bool IdentityOf(int fd, Identity& identity) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return false;
    }
    // The whole struct is replaced, so nothing from an earlier use of it stays in blockDevice or
    // diskSequence.
    identity = Identity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_size),
                        0,
                        {}};
    if (S_ISBLK(st.st_mode)) {
        identity.blockDevice = static_cast<std::uint64_t>(st.st_rdev);
        std::uint64_t bytes = 0;
        // fstat gives no capacity for a block device, so the driver is asked for it; 0 stands for
        // a size it would not tell.
        identity.size = ::ioctl(fd, BLKGETSIZE64, &bytes) == 0 ? bytes : 0;
        // Counted up by the system for each medium the device holds; older systems keep none.
        std::ifstream sequence("/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" +
                               std::to_string(minor(st.st_rdev)) + "/diskseq");
        // For device 2:0 this reads /sys/dev/block/2:0/diskseq. Where that cannot be opened the
        // string stays empty, and the identity is still returned.
        std::getline(sequence, identity.diskSequence);
    }
    return true;
}

bool IdentityAt(const std::string& path, Identity& identity) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return false;
    }
    // Compare only device and file with a result of IdentityOf: the size left at 0 here makes the
    // two unequal for a file that holds anything.
    identity = Identity{
        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), 0, 0, {}};
    return true;
}

bool NotPlainBeforeOpen(const std::string&) {
    // Opening tells: a folder opens for reading and a FIFO cannot hold the open up (kNoWait).
    return false;
}

std::int64_t SeekTo(int fd, std::uint64_t offset) {
    // A position past the end is accepted; the file does not grow until something is written
    // there.
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}

std::int64_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace sys
