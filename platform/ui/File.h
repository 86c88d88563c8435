#pragma once

#include <memory>

#include "platform/system/Replacement.h"
#include "platform/ui/Afx.h"

// The class library's exceptions: the stand-in throws them where the class library would, and
// the program catches them where its callers would (by reference).
class CException {
public:
    virtual ~CException() = default;
    // Shows the standard report of the exception in a message box owned by the active window,
    // with the stop icon unless nType names another; returns the button pressed.
    virtual int ReportError(UINT nType = MB_OK) const;
    // The report's text.
    virtual CString GetErrorMessage() const;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    CFileException(Cause cause = none, int osError = 0, CString fileName = CString());
    // The cause of a system error number.
    static Cause CauseFromErrno(int error);
    CString GetErrorMessage() const override;

    Cause m_cause;
    int m_lOsError;
    CString m_strFileName;
};

// A file opened by name in binary mode.
class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False (and the cause in pError) when the file cannot be opened; a directory cannot. The
    // share modes are not enforced (Linux has no such locks). modeCreate for writing makes a new
    // file that replaces the old one on Close (or destruction), so no existing file is written
    // through; a protected file (CProtectedFiles) is never opened for writing (access denied).
    bool Open(const CString& fileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // The number of bytes read, 0 at the end of the file; throws CFileException on an I/O error.
    UINT Read(void* buffer, UINT count);
    // Writes every byte or throws CFileException (a full disk, a short write, an I/O error).
    void Write(const void* buffer, UINT count);
    // Moves to lOff bytes from the file's start; throws CFileException when it cannot.
    void SeekTo(ULONGLONG lOff);
    // The file's size in bytes; throws CFileException when it cannot be told.
    ULONGLONG GetLength() const;
    // Makes what was written reach the device; throws CFileException when it cannot.
    void Flush();
    // Throws CFileException when the file cannot be closed cleanly.
    void Close();
    // Closes the file whatever happens, throwing nothing, as after a failure: a file made with
    // modeCreate is not whole, so it never replaces a file of its name (it is kept beside it, as
    // GetKeptAs names). A file destroyed while open is aborted so.
    void Abort();
    // The name of the folder's file that an aborted file was kept under beside the file of its
    // name, as the system spells it; empty when it took its own name.
    const std::string& GetKeptAs() const { return m_strKeptAs; }
    bool IsOpen() const { return m_fd >= 0; }
    const CString& GetFilePath() const { return m_strFileName; }

private:
    int m_fd = -1;
    CString m_strFileName;
    std::unique_ptr<sys::Replacement> m_replacement;  // modeCreate for writing
    bool m_bWritten = false;  // opened for writing: Close flushes to the device
    std::string m_strKeptAs;
};

// The files that no CFile opens for writing (drive A:'s own, a run's other outputs), for the life
// of a scope, beside those that the scopes around it protect: the class library's Open has no
// room to name them, so whoever installs the drive installs these too.
class CProtectedFiles {
public:
    explicit CProtectedFiles(sys::Protected isProtected);
    ~CProtectedFiles();
    CProtectedFiles(const CProtectedFiles&) = delete;
    CProtectedFiles& operator=(const CProtectedFiles&) = delete;

    // True when a scope now open protects the system path.
    static bool Covers(const std::string& path);

private:
    sys::Protected m_previous;
};
