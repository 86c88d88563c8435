// CFile over a POSIX file descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/drive/Drive.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/detail/Replacement.h"

namespace {

// Something that is neither a file nor a folder (a device, a FIFO): it cannot be replaced by a
// new file, so it is written in place, unless it is drive A:.
bool IsSpecial(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The new file that replaces the one path leads to. A symbolic link is followed, as opening the
// path would, so the file it leads to is the one replaced and the link stays.
std::optional<ui::detail::Replacement> NewFileFor(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path target = std::filesystem::is_symlink(path, ignored)
                                             ? std::filesystem::weakly_canonical(path, ignored)
                                             : std::filesystem::path(path);
    return ui::detail::Replacement::Begin(target.empty() ? path : target.string());
}

}  // namespace

CFile::~CFile() {
    // A replacement takes its name with what it holds when it goes.
    if (!m_replacement && m_fd >= 0) {
        close(m_fd);
    }
}

bool CFile::Open(const CString& fileName, UINT nOpenFlags, CFileException* pError) {
    if (m_replacement) {
        m_replacement.reset();
        m_fd = -1;
    } else if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    int flags = O_CLOEXEC;
    switch (nOpenFlags & 0x3) {
        case modeWrite:
            flags |= O_WRONLY;
            break;
        case modeReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            break;
    }
    const std::string path = TextToSystemPath(fileName);
    int fd = -1;
    int error = 0;
    const bool writing = (nOpenFlags & 0x3) != modeRead;
    if ((nOpenFlags & modeCreate) && writing && !IsSpecial(path)) {
        // A file is made anew and takes its name on Close, so that no existing file is written
        // (a hard link to another file, drive A:'s own image).
        auto replacement = NewFileFor(path);
        if (replacement) {
            fd = replacement->Fd();
            m_replacement = std::make_unique<ui::detail::Replacement>(std::move(*replacement));
        } else {
            error = errno;
        }
    } else {
        if (nOpenFlags & modeCreate) {
            flags |= O_CREAT | O_TRUNC;
        }
        if (writing && drive::IsDriveAFile(path)) {
            error = EACCES;
        } else {
            fd = open(path.c_str(), flags, 0666);
            error = fd < 0 ? errno : 0;
        }
    }
    // A directory is no file, as on Windows, where opening one is refused.
    struct stat st {};
    if (fd >= 0 && !m_replacement && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        fd = -1;
        error = EISDIR;
    }
    if (fd < 0) {
        if (pError != nullptr) {
            *pError = CFileException(CFileException::CauseFromErrno(error), error, fileName);
        }
        return false;
    }
    m_fd = fd;
    m_strFileName = fileName;
    m_bWritten = (nOpenFlags & 0x3) != modeRead;
    return true;
}

UINT CFile::Read(void* buffer, UINT count) {
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = read(m_fd, p + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int error = errno;
            throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = write(m_fd, p + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nothing written and no error: the device has no room left.
            int error = n < 0 ? errno : ENOSPC;
            throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
        }
        done += static_cast<UINT>(n);
    }
}

void CFile::Close() {
    if (m_fd < 0) {
        return;
    }
    int fd = m_fd;
    m_fd = -1;
    if (m_replacement) {
        const bool committed = m_replacement->Commit();
        const int error = errno;
        m_replacement.reset();
        if (!committed) {
            throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
        }
        return;
    }
    // A full disk may show only when the data reaches it.
    int error = 0;
    if (m_bWritten && fsync(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
    }
}
