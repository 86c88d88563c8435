#include "platform/ui/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/drive/Drive.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/Replacement.h"

int CException::ReportError(UINT nType) const {
    // The standard report is a stop box unless the caller names another icon.
    if ((nType & MB_ICONMASK) == 0) {
        nType |= MB_ICONSTOP;
    }
    return AfxMessageBox(CWnd::GetActiveWindow(), GetErrorMessage(), nullptr, nType);
}

CString CException::GetErrorMessage() const {
    return "An unexpected error occurred.";
}

CFileException::CFileException(Cause cause, int osError, CString fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

CFileException::Cause CFileException::CauseFromErrno(int error) {
    switch (error) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return accessDenied;
        case EBADF:
            return invalidFile;
        case ESPIPE:
            return badSeek;
        case EIO:
            return hardIO;
        case EBUSY:
        case ETXTBSY:
            return sharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        default:
            return genericException;
    }
}

CString CFileException::GetErrorMessage() const {
    CString file = m_strFileName.empty() ? CString("an unnamed file") : m_strFileName;
    switch (m_cause) {
        case none:
            return "No error was recorded for " + file + ".";
        case fileNotFound:
            return file + " was not found.";
        case badPath:
            return "The path " + file + " is not valid.";
        case tooManyOpenFiles:
            return file + " could not be opened because too many files are open.";
        case accessDenied:
            return "Access to " + file + " was denied.";
        case invalidFile:
            return "An invalid file handle was used with " + file + ".";
        case removeCurrentDir:
            return "The current directory cannot be removed (" + file + ").";
        case directoryFull:
            return "There is no room left in the directory for " + file + ".";
        case badSeek:
            return "A seek error occurred in " + file + ".";
        case hardIO:
            return "A hardware I/O error occurred while accessing " + file + ".";
        case sharingViolation:
            return file + " is in use by another program.";
        case lockViolation:
            return "A locked part of " + file + " was accessed.";
        case diskFull:
            return "A disk-full error occurred while writing " + file + ".";
        case endOfFile:
            return "An attempt was made to read past the end of " + file + ".";
        case genericException:
            break;
    }
    return "An unexpected error occurred while accessing " + file + ".";
}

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
