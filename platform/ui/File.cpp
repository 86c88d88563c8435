#include "platform/ui/File.h"

#include <cerrno>

#include "platform/ui/Wnd.h"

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
    return "An unexpected error occurred while accessing " + file + ".";
}
