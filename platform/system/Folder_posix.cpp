// Folders and names over the POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/system/File.h"
#include "platform/system/Folder.h"

namespace sys {
namespace {

// The letters of a unique name, as mkstemp takes them.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Two 32-bit draws fill the upper and lower halves. The process id goes into the low bits, so that
// two processes given the same draws still start from different seeds.
std::uint64_t NameSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device() ^ static_cast<std::uint64_t>(::getpid());
}

}  // namespace

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    // A path that does not fit in PATH_MAX bytes, its closing zero included, makes getcwd fail and
    // comes back empty too.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

bool FlushFileSystemOfCurrentDirectory() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

std::unique_ptr<Folder> Folder::Current() {
    return Open(".");
}

std::unique_ptr<Folder> Folder::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // "." is kept as an empty path, so that PathOf gives "a" and not "./a".
    return std::unique_ptr<Folder>(new Folder(fd, path == "." ? std::string() : path));
}

Folder::Folder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

Folder::~Folder() {
    ::close(m_fd);
}

std::unique_ptr<Folder> Folder::Enter(const std::string& name) const {
    int fd = -1;
    do {
        // O_NOFOLLOW guards only the last part of a path, so name should be a single name without
        // "/". A signal caught without SA_RESTART can end the call early, hence the retry.
        fd = ::openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<Folder>(new Folder(fd, PathOf(name)));
}

bool Folder::Make(const std::string& name) const {
    if (::mkdirat(m_fd, name.c_str(), 0777) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    if (KindOf(name) == Kind::Folder) {
        return true;
    }
    // KindOf may have changed errno with its own look at the name.
    errno = EEXIST;
    return false;
}

Kind Folder::KindOf(const std::string& name) const {
    struct stat st {};
    if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Other failures, such as a folder that may not be searched, do not prove the name free.
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    }
    if (S_ISREG(st.st_mode)) {
        return Kind::File;
    }
    if (S_ISDIR(st.st_mode)) {
        return Kind::Folder;
    }
    return S_ISBLK(st.st_mode) ? Kind::BlockDevice : Kind::Other;
}

std::optional<Folder::FileId> Folder::IdOf(const std::string& name) const {
    struct stat st {};
    if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    // An inode number is unique only within its device, so both are needed. Hard links to one file
    // compare equal.
    return FileId{st.st_dev, st.st_ino};
}

std::string Folder::PathOf(const std::string& name) const {
    // "out" and "a" give "out/a"; "/" and "a" give "/a", without a doubled separator.
    return m_path.empty() ? name : m_path.back() == '/' ? m_path + name : m_path + "/" + name;
}

int Folder::MakeUniqueFile(std::string& name) const {
    static std::mt19937_64 random(NameSeed());
    // For "a.XXXXXX", 8 long, letters are replaced from index 2; a name shorter than 6 stays
    // unchanged.
    const std::size_t unique = name.size() >= 6 ? name.size() - 6 : name.size();
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = unique; i < name.size(); ++i) {
            name[i] = kLetters[random() % (sizeof kLetters - 1)];
        }
        int fd = -1;
        do {
            // O_EXCL makes the test for a taken name and the creation one step. The umask narrows
            // 0666.
            fd = ::openat(m_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
        } while (fd < 0 && errno == EINTR);
        // Only a taken name is worth another draw; other errors end the search at once.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool Folder::MoveOver(const std::string& from, const std::string& to) const {
    return ::renameat(m_fd, from.c_str(), m_fd, to.c_str()) == 0;
}

bool Folder::MoveNew(const std::string& from, const std::string& to) const {
    if (::renameat2(m_fd, from.c_str(), m_fd, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL comes from a file system without this flag, ENOSYS from a kernel without the call.
    // Other errors, EEXIST among them, are final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system that cannot rename without replacing: a second name, which link never puts
    // over another, then the first one goes.
    if (::linkat(m_fd, from.c_str(), m_fd, to.c_str(), 0) != 0) {
        return false;
    }
    ::unlinkat(m_fd, from.c_str(), 0);
    return true;
}

bool Folder::Remove(const std::string& name) const {
    // Without AT_REMOVEDIR a folder is refused; a link goes itself, not its target.
    return ::unlinkat(m_fd, name.c_str(), 0) == 0;
}

bool Folder::SetModified(const std::string& name, std::int64_t seconds) const {
    timespec times[2] = {};
    // The first entry is the access time, left as it is; the second keeps zero nanoseconds, a
    // whole second.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    return ::utimensat(m_fd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace sys
