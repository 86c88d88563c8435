// Reading a bad-sector map through a POSIX file descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/drive/BadSectorMap.h"

namespace drive {

BadSectorMap ReadBadSectorMap(const std::string& path) {
    BadSectorMap failed;
    // O_NONBLOCK: a FIFO named as the map must not hold the program up before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failed.error = "bad-sector map " + path + ": " + std::strerror(errno);
        return failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failed.error = "bad-sector map " + path + " is not a regular file";
        return failed;
    }
    std::string text;
    char chunk[4096];
    bool ok = true;
    int error = 0;
    // Read up to one byte past the bound: a file may grow after it was looked at.
    while (text.size() <= kMaxMapBytes) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            error = errno;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) {
        failed.error = "bad-sector map " + path + ": " + std::strerror(error);
        return failed;
    }
    if (text.size() > kMaxMapBytes) {
        failed.error = "bad-sector map " + path + " is larger than " +
                       std::to_string(kMaxMapBytes) +
                       " bytes, far more than the map of a 1.44 MB floppy can hold";
        return failed;
    }
    return ParseBadSectorMap(text, path);
}

}  // namespace drive
