// Folders and names over the POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/system/File.h"
#include "platform/system/Folder.h"

namespace sys {
namespace {

// The permissions a file made by open(..., 0666) would get.
mode_t CreatedMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

std::optional<std::string> ReplacedName(const std::string& path) {
    // Something that is neither a file nor a folder (a device, a FIFO) cannot be replaced by a
    // new file, so it is written in place, unless it is drive A:.

    const Kind kind = KindAt(path, Links::Followed);
    if (kind == Kind::BlockDevice || kind == Kind::Other) {
        return std::nullopt;
    }
    // A symbolic link is followed, as opening the path would, so the file it leads to is the one
    // replaced and the link stays.
    std::error_code ignored;
    const std::filesystem::path target = std::filesystem::is_symlink(path, ignored)
                                             ? std::filesystem::weakly_canonical(path, ignored)
                                             : std::filesystem::path(path);
    return target.empty() ? path : target.string();
}

int MakeUniqueFile(std::string& name) {
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::fchmod(fd, CreatedMode()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

bool MoveOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FlushFileSystemOfCurrentDirectory() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

}  // namespace sys
