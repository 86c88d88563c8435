#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/Afx.h"

// What the runtime library gives the program: the current directory and output files opened by
// a bare name for writing in binary mode.

// The process's current directory, as the platform reports it; empty if it cannot be read.
CString GetCurrentDir();
// Makes a directory current; false when that fails.
bool SetCurrentDir(const CString& directory);

// The name under which a bare name from the floppy is created here: its bytes read as
// Windows-1252, in UTF-8, with every byte that could leave the current directory or name
// something else replaced by "_" (a separator, a control byte, a name made only of dots).
CString OutputFileName(const CString& bareName);

// A file created in the current directory by a bare name, replacing a plain file of that name;
// it never follows a link and never opens anything but a plain file.
class COutputFile {
public:
    // Null when the file cannot be created.
    static std::unique_ptr<COutputFile> Create(const CString& bareName);
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // False when not every byte reached the file (a full disk, an I/O error).
    bool Write(const void* data, std::size_t bytes);
    // False when the file could not be flushed and closed cleanly.
    bool Close();

    const CString& Name() const { return m_name; }

private:
    COutputFile(int fd, CString name);
    int m_fd;
    CString m_name;
};
