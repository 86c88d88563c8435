#include "platform/output/OutputFile.h"

#include <cerrno>
#include <utility>

#include "platform/drive/Drive.h"
#include "platform/system/File.h"
#include "platform/system/Folder.h"
#include "platform/ui/Runtime.h"

COutputFile::Created COutputFile::Create(const CString& bareName, const drive::IDrive& drive,
                                         std::shared_ptr<const sys::Folder> folder) {
    CString name = OutputFileName(bareName);
    if (!folder) {
        folder = sys::Folder::Current();
        if (!folder) {
            return {nullptr, errno};
        }
    }
    auto file = sys::Replacement::Begin(std::move(folder), name, [&drive](const std::string& path) {
        return drive.IsOwnFile(path);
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
    while (bytes > 0) {
        const std::ptrdiff_t n = sys::Write(m_file.Fd(), p, bytes);
        if (n <= 0) {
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

bool COutputFile::Close() {
    using Flush = sys::Replacement::Flush;
#ifdef _WIN32
    // The system has no flush of a whole file system: every file is flushed as it is closed.
    const Flush flush = Flush::Yes;
#else
    const Flush flush = s_nBatches > 0 ? Flush::No : Flush::Yes;
#endif
    if (!m_file.Commit(flush)) {
        m_nError = errno;
        return false;
    }
    return true;
}

COutputBatch::COutputBatch() {
    ++COutputFile::s_nBatches;
}

COutputBatch::~COutputBatch() {
    if (m_bOpen) {
        --COutputFile::s_nBatches;
    }
}

bool COutputBatch::Finish() {
    if (!m_bOpen) {
        return true;
    }
    m_bOpen = false;
    --COutputFile::s_nBatches;
    return sys::FlushFileSystemOfCurrentDirectory();
}
