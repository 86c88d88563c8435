// Folders and names over the Windows C runtime, in binary mode; a name is taken by the
// system's own move, which replaces a plain file.
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/system/Folder.h"

namespace sys {

std::string CurrentDirectory() {
    char buffer[MAX_PATH];
    return _getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) {
    return _chdir(path.c_str()) == 0;
}

std::optional<std::string> ReplacedName(const std::string& path) {
    return path;
}

int MakeUniqueFile(std::string& name) {
    const std::string pattern = name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = pattern;
        if (_mktemp_s(name.data(), name.size() + 1) != 0) {
            return -1;
        }
        const int fd =
            _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool MoveOver(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

bool FlushFileSystemOfCurrentDirectory() {
    // The system has no flush of a whole file system: every file is flushed as it is closed.
    return true;
}

}  // namespace sys
