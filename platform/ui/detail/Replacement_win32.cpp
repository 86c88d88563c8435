// Output files made anew beside their name on Windows, through the C runtime's descriptors in
// binary mode; the name is taken by the system's own move, which replaces a plain file.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/drive/Drive.h"
#include "platform/ui/detail/Replacement.h"

namespace ui::detail {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

}  // namespace

bool MayReplace(const std::string& target) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    if (!std::filesystem::exists(status)) {
        return true;
    }
    if (std::filesystem::is_directory(status)) {
        errno = EISDIR;
        return false;
    }
    if (!std::filesystem::is_regular_file(status) || drive::IsDriveAFile(target)) {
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
    // In the target's own folder: a move within one volume replaces the name in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = FolderOf(target) + ".quorvane-XXXXXX";
        if (_mktemp_s(temporary.data(), temporary.size() + 1) != 0) {
            return std::nullopt;
        }
        const int fd =
            _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            return Replacement(fd, std::move(temporary), target);
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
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
    if (flush == Flush::Yes && _commit(m_fd) != 0) {
        error = errno;
    }
    if (_close(m_fd) != 0 && error == 0) {
        error = errno;
    }
    m_fd = -1;
    // The target is looked at again: something may have been put there meanwhile.
    if (!MayReplace(m_target)) {
        error = errno;
        _unlink(m_temporary.c_str());
    } else if (!MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
        _unlink(m_temporary.c_str());
    }
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace ui::detail
