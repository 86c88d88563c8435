// CFile over a descriptor of the Windows C runtime, in binary mode.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/drive/Drive.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/detail/Replacement.h"

CFile::~CFile() {
    // A replacement takes its name with what it holds when it goes.
    if (!m_replacement && m_fd >= 0) {
        _close(m_fd);
    }
}

bool CFile::Open(const CString& fileName, UINT nOpenFlags, CFileException* pError) {
    if (m_replacement) {
        m_replacement.reset();
        m_fd = -1;
    } else if (m_fd >= 0) {
        _close(m_fd);
        m_fd = -1;
    }
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (nOpenFlags & 0x3) {
        case modeWrite:
            flags |= _O_WRONLY;
            break;
        case modeReadWrite:
            flags |= _O_RDWR;
            break;
        default:
            flags |= _O_RDONLY;
            break;
    }
    const std::string path = TextToSystemPath(fileName);
    int fd = -1;
    int error = 0;
    const bool writing = (nOpenFlags & 0x3) != modeRead;
    if ((nOpenFlags & modeCreate) && writing) {
        // A file is made anew and takes its name on Close, so that no existing file is written
        // (drive A:'s own image among them).
        auto replacement = ui::detail::Replacement::Begin(path);
        if (replacement) {
            fd = replacement->Fd();
            m_replacement = std::make_unique<ui::detail::Replacement>(std::move(*replacement));
        } else {
            error = errno;
        }
    } else if (writing && drive::IsDriveAFile(path)) {
        error = EACCES;
    } else {
        fd = _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
        error = fd < 0 ? errno : 0;
    }
    // A directory is no file.
    struct _stat64 st {};
    if (fd >= 0 && !m_replacement && _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFDIR) != 0) {
        _close(fd);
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
    m_bWritten = writing;
    return true;
}

UINT CFile::Read(void* buffer, UINT count) {
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const int n = _read(m_fd, p + done, count - done);
        if (n < 0) {
            const int error = errno;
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
        const int n = _write(m_fd, p + done, count - done);
        if (n <= 0) {
            // Nothing written and no error: the device has no room left.
            const int error = n < 0 ? errno : ENOSPC;
            throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
        }
        done += static_cast<UINT>(n);
    }
}

void CFile::Close() {
    if (m_fd < 0) {
        return;
    }
    const int fd = m_fd;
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
    if (m_bWritten && _commit(fd) != 0) {
        error = errno;
    }
    if (_close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
    }
}
