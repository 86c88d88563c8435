/*
 * Implements CFile over the sys layer's descriptors, the exceptions it throws, and the scopes that
 * protect paths from being written. Open either opens a file in place or, for modeCreate with
 * writing, starts a sys::Replacement whose descriptor the other methods then use like any other.
 * Close commits that replacement as whole, while Abort, which the destructor and a new Open also
 * call, commits it as not whole. Failures travel as errno values that CauseFromErrno turns into a
 * cause: Open reports them through pError, the other calls throw. Open consults the predicate that
 * the CProtectedFiles scopes share in g_isProtected.
 */
#include "platform/ui/File.h"

#include <cerrno>
#include <string>
#include <utility>

#include "platform/system/File.h"
#include "platform/system/Folder.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Wnd.h"

namespace {

// One predicate for the whole program, replaced and restored by CProtectedFiles; while it is
// empty, no path is protected.
sys::Protected g_isProtected;

bool IsProtected(const std::string& path) {
    return g_isProtected && g_isProtected(path);
}

}  // namespace

// GetErrorMessage is virtual, so a derived exception shows its own text here. MB_OK alone gains
// the stop icon; MB_OK with MB_ICONQUESTION keeps the question mark.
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
#ifdef EDQUOT
        case EDQUOT:
#endif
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
    // Reached by genericException and by a value outside the enum, so a text is returned in either
    // case.
    return "An unexpected error occurred while accessing " + file + ".";
}

// Abort rather than Close, because Close can throw and an exception leaving a destructor ends the
// program.
CFile::~CFile() {
    Abort();
}

void CFile::Abort() {
    if (m_fd < 0) {
        return;
    }
    if (m_replacement) {
        // The descriptor belongs to the replacement, so it is not closed separately. The kept name
        // must be read before reset destroys the object that knows it.
        m_replacement->Commit(sys::Replacement::Flush::Yes, sys::Replacement::Whole::No);
        m_strKeptAs = m_replacement->KeptAs();
        m_replacement.reset();
    } else {
        sys::Close(m_fd);
    }
    m_fd = -1;
}

bool CFile::Open(const CString& fileName, UINT nOpenFlags, CFileException* pError) {
    Abort();
    // Cleared after Abort, which may just have set it for the previous file.
    m_strKeptAs.clear();
    unsigned flags = sys::kRead;
    // The low two bits hold the access mode: modeCreate | modeWrite is 0x1001, which masks to 1,
    // modeWrite. The share and binary flags do not affect the open.
    switch (nOpenFlags & 0x3) {
        case modeWrite:
            flags = sys::kWrite;
            break;
        case modeReadWrite:
            flags = sys::kReadWrite;
            break;
        default:
            break;
    }
    const std::string path = TextToSystemPath(fileName);
    int fd = -1;
    int error = 0;
    const bool writing = (nOpenFlags & 0x3) != modeRead;
    if ((nOpenFlags & modeCreate) && writing) {
        // A file is made anew and takes its name on Close, so that no existing file is written
        // (a hard link to another file, drive A:'s own image); a symbolic link, a device or a
        // FIFO at the name is refused rather than written through or held open.
        auto replacement = sys::Replacement::Begin(path, IsProtected);
        if (replacement) {
            // Borrowed from the replacement, which is moved into the member so that it outlives
            // this call.
            fd = replacement->Fd();
            m_replacement = std::make_unique<sys::Replacement>(std::move(*replacement));
        } else {
            error = errno;
        }
    } else if (writing && IsProtected(path)) {
        // CauseFromErrno turns this into accessDenied, the same cause a refusal by the system
        // gives.
        error = EACCES;
    } else {
        // A FIFO cannot hold the open up: without a writer it reads as an empty file. A file
        // written in place is the one at its name, not one that a link put there leads to.
        fd = sys::Open(path, flags | sys::kNoWait | (writing ? sys::kNoFollow : 0u));
        error = fd < 0 ? errno : 0;
    }
    // A directory is no file, as on Windows, where opening one is refused.
    if (fd >= 0 && !m_replacement && sys::KindOf(fd) == sys::Kind::Folder) {
        // A replacement is left out of this test, since its descriptor is not ours to close.
        // EISDIR reaches the caller as accessDenied.
        sys::Close(fd);
        fd = -1;
        error = EISDIR;
    }
    if (fd < 0) {
        // The object stays closed after a failure, because Abort has already set m_fd to -1.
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

// One system read may return less than asked, so the loop goes on until count or the end of the
// file: for 10 bytes, reads of 4, 3 and 0 return 7.
UINT CFile::Read(void* buffer, UINT count) {
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const std::ptrdiff_t n = sys::Read(m_fd, p + done, count - done);
        if (n < 0) {
            // errno is copied first, because building the exception copies a string and may change
            // it.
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
    // A partial write resumes at the first unwritten byte. A result of 0 has to end the loop, or
    // it would repeat without progress.
    while (done < count) {
        const std::ptrdiff_t n = sys::Write(m_fd, p + done, count - done);
        if (n <= 0) {
            // Nothing written and no error: the device has no room left.
            const int error = n < 0 ? errno : ENOSPC;
            throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
        }
        done += static_cast<UINT>(n);
    }
}

void CFile::SeekTo(ULONGLONG lOff) {
    if (sys::SeekTo(m_fd, lOff) < 0) {
        const int error = errno;
        // The cause is fixed as badSeek instead of being derived from errno, which is still kept
        // in m_lOsError.
        throw CFileException(CFileException::badSeek, error, m_strFileName);
    }
}

ULONGLONG CFile::GetLength() const {
    const std::int64_t size = sys::SizeOf(m_fd);
    if (size < 0) {
        const int error = errno;
        throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
    }
    return static_cast<ULONGLONG>(size);
}

void CFile::Flush() {
    if (!sys::Flush(m_fd)) {
        const int error = errno;
        throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
    }
}

void CFile::Close() {
    if (m_fd < 0) {
        return;
    }
    const int fd = m_fd;
    // Cleared before anything can fail, so after a throw the object counts as closed and the
    // destructor does not close the descriptor a second time.
    m_fd = -1;
    if (m_replacement) {
        const bool committed = m_replacement->Commit();
        // Saved before reset, whose cleanup may overwrite errno; the value matters only when the
        // commit failed.
        const int error = errno;
        m_replacement.reset();
        if (!committed) {
            throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
        }
        return;
    }
    // A full disk may show only when the data reaches it.
    int error = 0;
    if (m_bWritten && !sys::Flush(fd)) {
        error = errno;
    }
    // The descriptor is closed even when the flush failed, and the first error is the one
    // reported.
    if (!sys::Close(fd) && error == 0) {
        error = errno;
    }
    if (error != 0) {
        throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
    }
}

// The new predicate holds a copy of the previous one and asks it first, so nested scopes add up:
// with an outer scope for one path and an inner scope for another, both are protected until the
// inner scope ends.
CProtectedFiles::CProtectedFiles(sys::Protected isProtected) : m_previous(g_isProtected) {
    g_isProtected = [previous = m_previous,
                     added = std::move(isProtected)](const std::string& path) {
        return (previous && previous(path)) || (added && added(path));
    };
}

bool CProtectedFiles::Covers(const std::string& path) {
    return IsProtected(path);
}

CProtectedFiles::~CProtectedFiles() {
    // Puts back what was in force at construction, so scopes must end in the reverse of the order
    // they began; otherwise a scope still open would lose its protection.
    g_isProtected = std::move(m_previous);
}
