#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/Afx.h"
#include "platform/ui/detail/Replacement.h"

// What the runtime library gives the program: the current directory and output files opened by
// a bare name for writing in binary mode.

// A path from the system (UTF-8 bytes) as the program's text (Windows-1252 bytes): its
// Windows-1252 bytes when every character has one; otherwise its own bytes, unchanged, so that
// a folder named in another script still works, shown as it can be.
CString SystemPathToText(const std::string& path);
// A path of the program's text as the system takes it: its Windows-1252 reading in UTF-8, or
// the raw bytes of a path that SystemPathToText kept as they were (see Runtime.cpp).
std::string TextToSystemPath(const CString& text);

// The process's current directory, as the program's text; empty if it cannot be read.
CString GetCurrentDir();
// Makes a directory (the program's text) current; false when that fails.
bool SetCurrentDir(const CString& directory);

// The rules of the system that an output file is named for.
enum class NameRules { Posix, Windows };

// A bare name from the floppy as the bytes of a name that, under the rules given, names a plain
// file of its own in the current directory: every byte that could leave the directory or name
// something else is replaced by "_" (a separator, a control byte, a name made only of dots).
// Under Windows' rules also a colon and *?"<>|; the dots and spaces that end a name are dropped,
// as Windows drops them ("README  .   " is "README"); and after a device name that begins the
// name ("CON", "nul.dat", "COM1  .TXT"), a "_" is put in ("CON_", "nul_.dat", "COM1_  .TXT").
CString PlainFileName(const CString& bareName, NameRules rules);

// The name under which a bare name from the floppy is created here: PlainFileName under this
// system's rules; on Linux its bytes read as Windows-1252, in UTF-8.
CString OutputFileName(const CString& bareName);

// A file created in the current directory by a bare name, replacing a plain file of that name
// without a question. It is written as a new file that takes the name when it is closed (or
// destroyed), so no existing file is ever written: a hard link under the name is replaced, not
// written through. A name that holds anything but a plain file, or that leads to drive A:'s own
// file, is never replaced.
class COutputFile {
public:
    // Null when the file cannot be created (errno says why).
    static std::unique_ptr<COutputFile> Create(const CString& bareName);
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // False when not every byte reached the file (a full disk, an I/O error).
    bool Write(const void* data, std::size_t bytes);
    // Puts the file under its name with what it holds. False when it could not be flushed, or
    // could not take its name (then nothing is left of it).
    bool Close();

    const CString& Name() const { return m_name; }
    // The system error number of the last Write or Close that failed; 0 when none failed.
    int LastError() const { return m_nError; }

private:
    friend class COutputBatch;
    COutputFile(ui::detail::Replacement file, CString name);
    // Output files closed while a batch is open are not flushed one by one.
    static int s_nBatches;
    ui::detail::Replacement m_file;
    CString m_name;
    int m_nError = 0;
};

// A batch of output files: those closed while it is open are not each flushed to the device,
// which on a slow disk is most of the time a run of many small files takes; Finish flushes the
// file system of the current directory once for all of them.
class COutputBatch {
public:
    COutputBatch();
    ~COutputBatch();
    COutputBatch(const COutputBatch&) = delete;
    COutputBatch& operator=(const COutputBatch&) = delete;

    // False when the flush failed: the files may not all have reached the device.
    bool Finish();

private:
    bool m_bOpen = true;
};
