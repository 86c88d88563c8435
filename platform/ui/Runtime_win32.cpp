// The stand-in's runtime over the Windows C runtime: output files by descriptor, the current
// folder.
#include <direct.h>
#include <io.h>

#include <cerrno>
#include <filesystem>

#include "platform/ui/Runtime.h"
#include "platform/ui/detail/FileSystem.h"
#include "platform/ui/detail/Replacement.h"

namespace ui::detail {

// The status is taken of the name itself, so a link whose target is gone still counts as existing.
// A failed query goes into the error code instead of throwing and reads as false.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string CurrentDirectory() {
    char buffer[MAX_PATH];
    return _getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) {
    return _chdir(path.c_str()) == 0;
}

}  // namespace ui::detail

bool COutputFile::Write(const void* data, std::size_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        // One call may take fewer bytes than asked for; the loop goes on from the first byte not
        // yet written.
        const int n = _write(m_file.Fd(), p, static_cast<unsigned>(bytes));
        if (n <= 0) {
            // A return of zero sets no errno, so one is supplied to keep LastError from reporting
            // 0 after a failure.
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
