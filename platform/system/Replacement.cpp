#include "platform/system/Replacement.h"

#include <cerrno>
#include <string>
#include <utility>

#include "platform/system/File.h"

namespace sys {
namespace {

// A target that an output may replace: nothing there, or a plain file that is not protected.
// False with errno set otherwise.
bool MayReplace(const Folder& folder, const std::string& target, const Protected& isProtected) {
    switch (folder.KindOf(target)) {
        case Kind::Unknown:
            return false;
        case Kind::Folder:
            errno = EISDIR;
            return false;
        case Kind::Missing:
        case Kind::File:
            // A name that nothing holds yet may still be protected: another file of the run
            // takes it later.
            if (isProtected && isProtected(folder.PathOf(target))) {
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

}  // namespace

std::optional<Replacement> Replacement::Begin(const std::string& target, Protected isProtected) {
    if (target.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    const std::size_t slash = target.find_last_of(kSeparators);
    std::shared_ptr<const Folder> folder =
        slash == std::string::npos ? Folder::Current() : Folder::Open(target.substr(0, slash + 1));
    if (!folder) {
        return std::nullopt;
    }
    return Begin(std::move(folder), slash == std::string::npos ? target : target.substr(slash + 1),
                 std::move(isProtected));
}

std::optional<Replacement> Replacement::Begin(std::shared_ptr<const Folder> folder,
                                              const std::string& target, Protected isProtected) {
    if (target.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (!MayReplace(*folder, target, isProtected)) {
        return std::nullopt;
    }
    // Hidden, in the target's own folder: a rename within one file system (one volume) is what
    // replaces the name in one step.
    std::string temporary = ".quorvane-XXXXXX";
    const int fd = folder->MakeUniqueFile(temporary);
    if (fd < 0) {
        return std::nullopt;
    }
    return Replacement(fd, std::move(folder), std::move(temporary), target, std::move(isProtected));
}

Replacement::Replacement(int fd, std::shared_ptr<const Folder> folder, std::string temporary,
                         std::string target, Protected isProtected)
    : m_fd(fd),
      m_folder(std::move(folder)),
      m_temporary(std::move(temporary)),
      m_target(std::move(target)),
      m_isProtected(std::move(isProtected)) {}

Replacement::Replacement(Replacement&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_folder(std::move(other.m_folder)),
      m_temporary(std::move(other.m_temporary)),
      m_target(std::move(other.m_target)),
      m_isProtected(std::move(other.m_isProtected)) {}

Replacement::~Replacement() {
    Commit(Flush::Yes, Whole::No);
}

bool Replacement::KeepBeside() {
    // A run a day for years would not use them up; past this, something fills names on purpose.
    constexpr int kMostPartials = 100;
    for (int n = 1; n <= kMostPartials; ++n) {
        const std::string name = m_target + ".partial" + (n == 1 ? "" : "-" + std::to_string(n));
        if (m_isProtected && m_isProtected(m_folder->PathOf(name))) {
            continue;
        }
        if (m_folder->MoveNew(m_temporary, name)) {
            m_keptAs = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

bool Replacement::Commit(Flush flush, Whole whole) {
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
    // A flush that failed leaves less on the device than was written.
    if (error != 0) {
        whole = Whole::No;
    }
    // The target is looked at again: something may have been put there meanwhile. What was
    // written takes a name that nothing held even when the flush failed, as a partly written
    // file would stay; an output that is not whole never replaces a file there.
    bool moved = false;
    if (MayReplace(*m_folder, m_target, m_isProtected)) {
        if (whole == Whole::Yes) {
            moved = m_folder->MoveOver(m_temporary, m_target);
        } else {
            moved = m_folder->MoveNew(m_temporary, m_target) || (errno == EEXIST && KeepBeside());
        }
    }
    if (!moved) {
        error = errno;
        m_folder->Remove(m_temporary);
    }
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

}  // namespace sys
