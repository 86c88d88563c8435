#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/Output.h"
#include "platform/Types.h"
#include "platform/system/Replacement.h"

namespace drive {
class IDrive;
}

// Why the system path cannot take a file that a run writes, as the words after the name ("is a
// folder"), or none when it can: an output is written as a plain file of its own, never through a
// symbolic link, never in place of a folder, a device or a FIFO (where it would be written in
// place, or would hold the run up), never onto the drive's own file or any other protected one.
std::optional<std::string> OutputNameFault(const std::string& path, const drive::IDrive& drive);

// True when two system paths name one file: the same name once made absolute with the links in
// it followed, or one file by device and inode (another name, a hard link).
bool SameNamedFile(const std::string& a, const std::string& b);

// A file created in a folder (the current one unless another is named) by a bare name, replacing a
// plain file of that name without a question. It is written as a new file that takes the name when
// it is closed (or destroyed), so no existing file is ever written: a hard link under the name is
// replaced, not written through. A name that holds anything but a plain file, or that leads to the
// drive's own file or to one that CProtectedFiles protects, is never replaced.
class COutputFile final : public IOutput {
public:
    // The file made, or null with the system error number that kept it from being made.
    struct Created {
        std::unique_ptr<COutputFile> file;
        int error = 0;
    };
    // The drive is the one read from: its own file is never replaced, and it must outlive the
    // output file. The folder, when given, is held until the file is closed.
    static Created Create(const CString& bareName, const drive::IDrive& drive,
                          std::shared_ptr<const sys::Folder> folder = nullptr);
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // False when not every byte reached the file (a full disk, an I/O error).
    bool Write(const void* data, std::size_t bytes) override;
    // Puts the file under its name with what it holds. False when it could not be flushed, or
    // could not take its name (then nothing is left of it). An output that is not whole (its
    // operation failed or was cancelled, or the flush failed), and one destroyed without Close,
    // never replaces a file of its name: it is kept beside it under the name KeptAs gives.
    using Whole = sys::Replacement::Whole;
    bool Close(Whole whole);
    bool Close() override { return Close(Whole::Yes); }
    bool Abandon() override { return Close(Whole::No); }

    const CString& Name() const { return m_name; }
    // The name that the output was kept under beside an earlier file of its name; empty when it
    // took its own name or was not closed yet.
    const std::string& KeptAs() const override { return m_file.KeptAs(); }
    // The system error number of the last Write or Close that failed; 0 when none failed.
    int LastError() const override { return m_nError; }

private:
    friend class COutputBatch;
    COutputFile(sys::Replacement file, CString name);
    // Output files closed while a batch is open are not flushed one by one.
    static int s_nBatches;
    sys::Replacement m_file;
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
