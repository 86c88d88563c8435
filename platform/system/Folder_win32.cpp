// Folders and names over the Windows C runtime, in binary mode; a name is taken by the
// system's own move, which replaces a plain file.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "platform/system/Folder.h"
#include "platform/system/Paths_win32.h"

namespace sys {
namespace {

// A directory entry that is not a plain file: a directory, a link or junction, a device.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

bool IsRealFolder(const std::string& path) {
    const DWORD attributes = paths::Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

std::string CurrentDirectory() {
    return paths::CurrentDirectory();
}

bool ChangeDirectory(const std::string& path) {
    return paths::ChangeDirectory(path);
}

bool FlushFileSystemOfCurrentDirectory() {
    // The system has no flush of a whole file system: every file is flushed as it is closed.
    return true;
}

std::unique_ptr<Folder> Folder::Current() {
    std::string path = paths::CurrentDirectory();
    if (path.empty()) {
        return nullptr;
    }
    return std::unique_ptr<Folder>(new Folder(-1, std::move(path)));
}

std::unique_ptr<Folder> Folder::Open(const std::string& path) {
    // The attributes, unlike the runtime's stat, take a path that ends in a separator.
    const DWORD attributes = paths::Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Taken at the failing call, so that a missing folder is not said to be a file.
        errno = paths::ErrnoOfLastError();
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
    const DWORD attributes = paths::Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = paths::ErrnoOfLastError();
        return nullptr;
    }
    // Never through a link or junction: what is made in it could land anywhere.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        errno = ENOTDIR;
        return nullptr;
    }
    return std::unique_ptr<Folder>(new Folder(m_fd, path));
}

bool Folder::Make(const std::string& name) const {
    const std::string path = PathOf(name);
    if (paths::MakeFolder(path) == 0) {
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
    const DWORD attributes = paths::Attributes(PathOf(name));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a name that nothing holds is missing; one that cannot be looked at is not known.
        errno = paths::ErrnoOfLastError();
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    }
    if ((attributes & kNotPlain) == 0) {
        return Kind::File;
    }
    return IsRealFolder(PathOf(name)) ? Kind::Folder : Kind::Other;
}

std::optional<Folder::FileId> Folder::IdOf(const std::string& name) const {
    // Opened for no access at all, without following a link, only to ask which file it is.
    const HANDLE file =
        paths::OpenHandle(PathOf(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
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
    // Not the runtime's _mktemp, whose look for a name already taken cannot see past MAX_PATH
    // and so would offer the same name again and again. Names differ in letters and digits
    // alone, as the system does not tell cases apart.
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random([] {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        return static_cast<unsigned>(now.dwLowDateTime ^ GetCurrentProcessId() ^ GetTickCount());
    }());
    const std::size_t unique = name.size() >= 6 ? name.size() - 6 : name.size();
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = unique; i < name.size(); ++i) {
            name[i] = kLetters[random() % (sizeof kLetters - 1)];
        }
        const int fd =
            paths::Open(PathOf(name), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool Folder::MoveOver(const std::string& from, const std::string& to) const {
    if (paths::Move(PathOf(from), PathOf(to), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    errno = paths::ErrnoOfLastError();
    return false;
}

bool Folder::MoveNew(const std::string& from, const std::string& to) const {
    // A move without MOVEFILE_REPLACE_EXISTING fails where the name is taken, on every version
    // of the system.
    if (paths::Move(PathOf(from), PathOf(to), 0)) {
        return true;
    }
    errno = paths::ErrnoOfLastError();
    return false;
}

bool Folder::Remove(const std::string& name) const {
    if (paths::Delete(PathOf(name))) {
        return true;
    }
    errno = paths::ErrnoOfLastError();
    return false;
}

bool Folder::SetModified(const std::string& name, std::int64_t seconds) const {
    const HANDLE file = paths::OpenHandle(PathOf(name), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        errno = paths::ErrnoOfLastError();
        return false;
    }
    // In 100-nanosecond steps from 1601-01-01.
    constexpr std::uint64_t kSecondsTo1970 = 11644473600;
    const std::uint64_t steps = (static_cast<std::uint64_t>(seconds) + kSecondsTo1970) * 10000000;
    const FILETIME at{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    const bool set = ::SetFileTime(file, nullptr, nullptr, &at) != 0;
    const int error = set ? 0 : paths::ErrnoOfLastError();
    ::CloseHandle(file);
    if (!set) {
        errno = error;
    }
    return set;
}

}  // namespace sys
