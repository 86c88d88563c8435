/*
 * Does the tree's directory calls on POSIX systems from a descriptor of the starting directory,
 * which Hold opens and the destructor closes, while the name checks look in whatever directory
 * Enter last made current.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Tree.h"

namespace cli {

// The start as a descriptor, so that a directory renamed or replaced meanwhile cannot move it.
struct TreeHome::Held {
    int fd;
};

std::unique_ptr<TreeHome> TreeHome::Hold() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<TreeHome>(new TreeHome(std::make_unique<Held>(Held{fd})));
}

TreeHome::TreeHome(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

TreeHome::~TreeHome() {
    ::close(m_held->fd);
}

bool TreeHome::MakeDirectory(const std::string& path) {
    struct stat st {};
    // Not following links makes a link to a directory count as something else holding the name, so
    // the tree is not built through it.
    return ::mkdirat(m_held->fd, path.c_str(), 0777) == 0 ||
           (errno == EEXIST && ::fstatat(m_held->fd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode));
}

bool TreeHome::Enter(const std::string& directory) {
    return ::fchdir(m_held->fd) == 0 && (directory.empty() || ::chdir(directory.c_str()) == 0);
}

bool TreeHome::HoldsOtherThanPlainFile(const std::string& name) {
    struct stat st {};
    // A missing name gives false, as it is free to use.
    return ::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::optional<TreeHome::FileId> TreeHome::IdOf(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileId{st.st_dev, st.st_ino};
}

}  // namespace cli
