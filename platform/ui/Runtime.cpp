#include "platform/ui/Runtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/ui/Cp1252.h"

CString GetCurrentDir() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? CString(buffer) : CString();
}

bool SetCurrentDir(const CString& directory) { return chdir(directory.c_str()) == 0; }

CString OutputFileName(const CString& bareName) {
    CString safe;
    for (char ch : bareName) {
        auto b = static_cast<BYTE>(ch);
        bool control = b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0 && cp1252::ToCodePoint(b) == b);
        safe += (control || ch == '/' || ch == '\\') ? '_' : ch;
    }
    if (safe.find_first_not_of('.') == CString::npos) {
        safe.assign(safe.empty() ? 1 : safe.size(), '_');
    }
    return cp1252::ToUtf8(safe);
}

std::unique_ptr<COutputFile> COutputFile::Create(const CString& bareName) {
    CString name = OutputFileName(bareName);
    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO planted under the name is refused, not used.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<COutputFile>(new COutputFile(fd, std::move(name)));
}

COutputFile::COutputFile(int fd, CString name) : m_fd(fd), m_name(std::move(name)) {}

COutputFile::~COutputFile() { Close(); }

bool COutputFile::Write(const void* data, std::size_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        ssize_t n = write(m_fd, p, bytes);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool COutputFile::Close() {
    if (m_fd < 0) {
        return true;
    }
    bool ok = fsync(m_fd) == 0 || errno == EINVAL;
    ok = close(m_fd) == 0 && ok;
    m_fd = -1;
    return ok;
}
