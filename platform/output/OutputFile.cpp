/*
 * Writes a run's output under a bare name through a sys::Replacement, which Create begins, Write
 * fills and Close commits under its name. Write and Close keep the errno of a failure in m_nError
 * for LastError. COutputBatch raises a counter shared by the whole process; outside Windows, a
 * Close made while it is above zero commits without a flush, and Finish flushes once instead. The
 * free functions say why a path cannot take an output and whether two paths name one file.
 */
#include "platform/output/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/drive/Drive.h"
#include "platform/system/File.h"
#include "platform/system/Folder.h"
#include "platform/ui/File.h"
#include "platform/ui/Runtime.h"

std::optional<std::string> OutputNameFault(const std::string& path, const drive::IDrive& drive) {
    std::error_code error;
    // A path that cannot be examined counts as no link here; the switch below then reports the
    // reason.
    if (std::filesystem::is_symlink(path, error)) {
        return "is a symbolic link; an output is never written through one";
    }
    switch (sys::KindAt(path, sys::Links::Own)) {
        case sys::Kind::Missing:
            return std::nullopt;
        case sys::Kind::Unknown:
            return std::string("cannot be looked at: ") + std::strerror(errno);
        case sys::Kind::Folder:
            return "is a folder";
        case sys::Kind::BlockDevice:
        case sys::Kind::Other:
            return "is a device or a FIFO, not a file; an output is only ever written as a file";
        case sys::Kind::File:
            break;
    }
    if (drive.IsOwnFile(path)) {
        return "is drive A:'s own file";
    }
    if (CProtectedFiles::Covers(path)) {
        return "is another file of this run";
    }
    return std::nullopt;
}

namespace {

// The path made absolute with its links followed as far as they lead; empty when it cannot be.
std::filesystem::path Resolved(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::path() : resolved;
}

}  // namespace

bool SameNamedFile(const std::string& a, const std::string& b) {
    const std::filesystem::path first = Resolved(a);
    // An empty path means that resolving failed, so it must not match: two failures would compare
    // equal. Names that differ are left to LeadsToSameFile.
    return (!first.empty() && first == Resolved(b)) || drive::LeadsToSameFile(a, b);
}

COutputFile::Created COutputFile::Create(const CString& bareName, const drive::IDrive& drive,
                                         std::shared_ptr<const sys::Folder> folder) {
    CString name = OutputFileName(bareName);
    if (!folder) {
        folder = sys::Folder::Current();
        if (!folder) {
            return {nullptr, errno};
        }
    }
    // The test refuses the same two cases as the end of OutputNameFault, for paths that Begin
    // passes to it.
    auto file = sys::Replacement::Begin(std::move(folder), name, [&drive](const std::string& path) {
        return drive.IsOwnFile(path) || CProtectedFiles::Covers(path);
    });
    if (!file) {
        return {nullptr, errno};
    }
    return {std::unique_ptr<COutputFile>(new COutputFile(std::move(*file), std::move(name))), 0};
}

COutputFile::COutputFile(sys::Replacement file, CString name)
    : m_file(std::move(file)), m_name(std::move(name)) {}

COutputFile::~COutputFile() = default;

int COutputFile::s_nBatches = 0;

bool COutputFile::Write(const void* data, std::size_t bytes) {
    const char* p = static_cast<const char*>(data);
    // One call may take only part of the data: if 600 of 1000 bytes go, p moves on by 600 and the
    // loop writes the other 400.
    while (bytes > 0) {
        const std::ptrdiff_t n = sys::Write(m_file.Fd(), p, bytes);
        if (n <= 0) {
            // A count of 0 sets no errno, so a full disk is reported in its place and LastError
            // does not return a stale number.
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

bool COutputFile::Close(Whole whole) {
    using Flush = sys::Replacement::Flush;
#ifdef _WIN32
    // The system has no flush of a whole file system: every file is flushed as it is closed.
    const Flush flush = Flush::Yes;
#else
    // The counter, not a flag, lets batches overlap: flushing file by file resumes when the last
    // one ends.
    const Flush flush = s_nBatches > 0 ? Flush::No : Flush::Yes;
#endif
    if (!m_file.Commit(flush, whole)) {
        m_nError = errno;
        return false;
    }
    return true;
}

COutputBatch::COutputBatch() {
    ++COutputFile::s_nBatches;
}

COutputBatch::~COutputBatch() {
    // A batch dropped without Finish lowers the counter but flushes nothing.
    if (m_bOpen) {
        --COutputFile::s_nBatches;
    }
}

bool COutputBatch::Finish() {
    if (!m_bOpen) {
        return true;
    }
    // Cleared first, so that the destructor does not lower the counter a second time.
    m_bOpen = false;
    --COutputFile::s_nBatches;
    return sys::FlushFileSystemOfCurrentDirectory();
}
