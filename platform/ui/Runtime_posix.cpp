// The stand-in's runtime over the POSIX file system: what is there under a name, the current
// folder, output files by descriptor.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/ui/Runtime.h"
#include "platform/ui/detail/FileSystem.h"
#include "platform/ui/detail/Replacement.h"

namespace ui::detail {

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

}  // namespace ui::detail

bool COutputFile::Write(const void* data, std::size_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        ssize_t n = write(m_file.Fd(), p, bytes);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            m_nError = errno;
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}
