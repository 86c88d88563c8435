// Reading a bad-sector map through the C runtime of Windows, in binary mode.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/drive/BadSectorMap.h"

namespace drive {

BadSectorMap ReadBadSectorMap(const std::string& path) {
    BadSectorMap failed;
    // The runtime refuses to open a folder at all: it is named for what it is.
    struct _stat64 named {};
    if (_stat64(path.c_str(), &named) == 0 && (named.st_mode & _S_IFMT) != _S_IFREG) {
        failed.error = "bad-sector map " + path + " is not a regular file";
        return failed;
    }
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        failed.error = "bad-sector map " + path + ": " + std::strerror(errno);
        return failed;
    }
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        failed.error = "bad-sector map " + path + " is not a regular file";
        return failed;
    }
    std::string text;
    char chunk[4096];
    bool ok = true;
    int error = 0;
    // Read up to one byte past the bound: a file may grow after it was looked at.
    while (text.size() <= kMaxMapBytes) {
        const int got = _read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            ok = got == 0;
            error = errno;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    _close(fd);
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
