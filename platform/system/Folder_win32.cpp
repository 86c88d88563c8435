// Folders and names over the Windows C runtime, in binary mode; a name is taken by the
// system's own move, which replaces a plain file.
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/system/Folder.h"

namespace sys {
namespace {

// A directory entry that is not a plain file: a directory, a link or junction, a device.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

bool IsRealFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The system's error of the call that just failed, as the C runtime's errno names it.
int ErrnoOfLastError() {
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
            return EINVAL;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}

}  // namespace

std::string CurrentDirectory() {
    char* path = ::_getcwd(nullptr, 0);
    if (path == nullptr) {
        return {};
    }
    std::string current(path);
    std::free(path);
    return current;
}

bool ChangeDirectory(const std::string& path) {
    return _chdir(path.c_str()) == 0;
}

bool FlushFileSystemOfCurrentDirectory() {
    // The system has no flush of a whole file system: every file is flushed as it is closed.
    return true;
}

std::unique_ptr<Folder> Folder::Current() {
    char* path = ::_getcwd(nullptr, 0);
    if (path == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Folder> folder(new Folder(-1, path));
    std::free(path);
    return folder;
}

std::unique_ptr<Folder> Folder::Open(const std::string& path) {
    // The attributes, unlike the runtime's stat, take a path that ends in a separator.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Taken at the failing call, so that a missing folder is not said to be a file.
        errno = ErrnoOfLastError();
        return nullptr;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return nullptr;
    }
    return std::unique_ptr<Folder>(new Folder(-1, path));
}

Folder::Folder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

Folder::~Folder() = default;

std::unique_ptr<Folder> Folder::Enter(const std::string& name) const {
    const std::string path = PathOf(name);
    if (!IsRealFolder(path)) {
        errno = ENOTDIR;
        return nullptr;
    }
    return std::unique_ptr<Folder>(new Folder(m_fd, path));
}

bool Folder::Make(const std::string& name) const {
    const std::string path = PathOf(name);
    if (::_mkdir(path.c_str()) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    if (IsRealFolder(path)) {
        return true;
    }
    errno = EEXIST;
    return false;
}

Kind Folder::KindOf(const std::string& name) const {
    const DWORD attributes = ::GetFileAttributesA(PathOf(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a name that nothing holds is missing; one that cannot be looked at is not known.
        errno = ErrnoOfLastError();
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    }
    if ((attributes & kNotPlain) == 0) {
        return Kind::File;
    }
    return IsRealFolder(PathOf(name)) ? Kind::Folder : Kind::Other;
}

std::optional<Folder::FileId> Folder::IdOf(const std::string& name) const {
    // Opened for no access at all, without following a link, only to ask which file it is.
    const HANDLE file = ::CreateFileA(
        PathOf(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information) != 0;
    ::CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileId{information.dwVolumeSerialNumber,
                  (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::string Folder::PathOf(const std::string& name) const {
    if (m_path.empty()) {
        return name;
    }
    const char last = m_path.back();
    return last == '\\' || last == '/' ? m_path + name : m_path + "\\" + name;
}

int Folder::MakeUniqueFile(std::string& name) const {
    const std::string pattern = name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = PathOf(pattern);
        if (_mktemp_s(path.data(), path.size() + 1) != 0) {
            return -1;
        }
        const int fd =
            _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            name = path.substr(path.size() - pattern.size());
            return fd;
        }
    }
    return -1;
}

bool Folder::MoveOver(const std::string& from, const std::string& to) const {
    if (MoveFileExA(PathOf(from).c_str(), PathOf(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    errno = ErrnoOfLastError();
    return false;
}

bool Folder::MoveNew(const std::string& from, const std::string& to) const {
    // MoveFile fails where the name is taken, on every version of the system.
    if (MoveFileA(PathOf(from).c_str(), PathOf(to).c_str())) {
        return true;
    }
    const DWORD error = GetLastError();
    errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST
            : error == ERROR_ACCESS_DENIED                              ? EACCES
                                                                        : EIO;
    return false;
}

bool Folder::Remove(const std::string& name) const {
    return std::remove(PathOf(name).c_str()) == 0;
}

bool Folder::SetModified(const std::string& name, std::int64_t seconds) const {
    const HANDLE file =
        ::CreateFileA(PathOf(name).c_str(), FILE_WRITE_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfLastError();
        return false;
    }
    // In 100-nanosecond steps from 1601-01-01.
    constexpr std::uint64_t kSecondsTo1970 = 11644473600;
    const std::uint64_t steps = (static_cast<std::uint64_t>(seconds) + kSecondsTo1970) * 10000000;
    const FILETIME at{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    const bool set = ::SetFileTime(file, nullptr, nullptr, &at) != 0;
    const int error = set ? 0 : ErrnoOfLastError();
    ::CloseHandle(file);
    if (!set) {
        errno = error;
    }
    return set;
}

}  // namespace sys
