#include "platform/ui/detail/Replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/drive/Drive.h"

namespace ui::detail {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

// The permissions a file made by open(..., 0666) would get.
mode_t CreatedMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool MayReplace(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(st.st_mode) || drive::IsDriveAFile(target)) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::optional<Replacement> Replacement::Begin(const std::string& target) {
    if (target.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (!MayReplace(target)) {
        return std::nullopt;
    }
    // Hidden, in the target's own folder: a rename within one file system is what replaces the
    // name in one step.
    std::string temporary = FolderOf(target) + ".quorvane-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    if (::fchmod(fd, CreatedMode()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        return std::nullopt;
    }
    return Replacement(fd, std::move(temporary), target);
}

Replacement::Replacement(int fd, std::string temporary, std::string target)
    : m_fd(fd), m_temporary(std::move(temporary)), m_target(std::move(target)) {}

Replacement::Replacement(Replacement&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_temporary(std::move(other.m_temporary)),
      m_target(std::move(other.m_target)) {}

Replacement::~Replacement() {
    Commit();
}

bool Replacement::Commit(Flush flush) {
    if (m_fd < 0) {
        return true;
    }
    int error = 0;
    // A full disk may show only when the data reaches it.
    if (flush == Flush::Yes && ::fsync(m_fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    if (::close(m_fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    m_fd = -1;
    // The target is looked at again: something may have been put there meanwhile. What was
    // written takes the name even when the flush failed, as a partly written file would stay.
    if (!MayReplace(m_target) || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = errno;
        ::unlink(m_temporary.c_str());
    }
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace ui::detail
