#include "platform/ui/detail/Replacement.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/drive/Drive.h"
#include "platform/drive/detail/SystemFile.h"
#include "platform/ui/detail/FileSystem.h"

namespace ui::detail {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

}  // namespace

bool MayReplace(const std::string& target) {
    using drive::detail::Kind;
    switch (drive::detail::KindAt(target, drive::detail::Links::Own)) {
        case Kind::Missing:
            return true;
        case Kind::Unknown:
            return false;
        case Kind::Folder:
            errno = EISDIR;
            return false;
        case Kind::File:
            if (drive::IsDriveAFile(target)) {
                errno = EACCES;
                return false;
            }
            return true;
        case Kind::BlockDevice:
        case Kind::Other:
            break;
    }
    errno = EACCES;
    return false;
}

std::optional<Replacement> Replacement::Begin(const std::string& target) {
    if (target.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (!MayReplace(target)) {
        return std::nullopt;
    }
    // Hidden, in the target's own folder: a rename within one file system (one volume) is what
    // replaces the name in one step.
    std::string temporary = FolderOf(target) + ".quorvane-XXXXXX";
    const int fd = MakeUniqueFile(temporary);
    if (fd < 0) {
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
    if (flush == Flush::Yes && !drive::detail::Flush(m_fd)) {
        error = errno;
    }
    if (!drive::detail::Close(m_fd) && error == 0) {
        error = errno;
    }
    m_fd = -1;
    // The target is looked at again: something may have been put there meanwhile. What was
    // written takes the name even when the flush failed, as a partly written file would stay.
    if (!MayReplace(m_target) || !MoveOver(m_temporary, m_target)) {
        error = errno;
        std::remove(m_temporary.c_str());
    }
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace ui::detail
