#include "platform/system/Replacement.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/system/File.h"
#include "platform/system/Folder.h"

namespace sys {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

}  // namespace

bool MayReplace(const std::string& target, const Protected& isProtected) {
    switch (KindAt(target, Links::Own)) {
        case Kind::Missing:
            return true;
        case Kind::Unknown:
            return false;
        case Kind::Folder:
            errno = EISDIR;
            return false;
        case Kind::File:
            if (isProtected && isProtected(target)) {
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

std::optional<Replacement> Replacement::Begin(const std::string& target, Protected isProtected) {
    if (target.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (!MayReplace(target, isProtected)) {
        return std::nullopt;
    }
    // Hidden, in the target's own folder: a rename within one file system (one volume) is what
    // replaces the name in one step.
    std::string temporary = FolderOf(target) + ".quorvane-XXXXXX";
    const int fd = MakeUniqueFile(temporary);
    if (fd < 0) {
        return std::nullopt;
    }
    return Replacement(fd, std::move(temporary), target, std::move(isProtected));
}

Replacement::Replacement(int fd, std::string temporary, std::string target, Protected isProtected)
    : m_fd(fd),
      m_temporary(std::move(temporary)),
      m_target(std::move(target)),
      m_isProtected(std::move(isProtected)) {}

Replacement::Replacement(Replacement&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_temporary(std::move(other.m_temporary)),
      m_target(std::move(other.m_target)),
      m_isProtected(std::move(other.m_isProtected)) {}

Replacement::~Replacement() {
    Commit();
}

bool Replacement::Commit(Flush flush) {
    if (m_fd < 0) {
        return true;
    }
    int error = 0;
    // A full disk may show only when the data reaches it.
    if (flush == Flush::Yes && !sys::Flush(m_fd)) {
        error = errno;
    }
    if (!sys::Close(m_fd) && error == 0) {
        error = errno;
    }
    m_fd = -1;
    // The target is looked at again: something may have been put there meanwhile. What was
    // written takes the name even when the flush failed, as a partly written file would stay.
    if (!MayReplace(m_target, m_isProtected) || !MoveOver(m_temporary, m_target)) {
        error = errno;
        std::remove(m_temporary.c_str());
    }
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace sys
