#include "platform/system/Paths_win32.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <optional>

namespace sys::paths {
namespace {

// The longest path handed to the ANSI calls: a folder must leave room for an 8.3 name in it.
constexpr std::size_t kShortPath = MAX_PATH - 12;

std::wstring Wide(const std::string& ansi) {
    const int size = static_cast<int>(ansi.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
    return wide;
}

// The full path of a wide one, behind "\\?\", which turns off the system's own completion of a
// relative path and its reading of "/", "." and ".."; the path as it is when it has none.
std::wstring Full(const std::wstring& wide) {
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return wide;
    }
    std::wstring full(length, L'\0');
    const DWORD copied = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (copied == 0 || copied >= length) {
        return wide;
    }
    full.resize(copied);
    if (full.rfind(L"\\\\?\\", 0) == 0) {
        return full;
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

// A "\\?\" path as the calls take it that know no such form (the current directory).
std::wstring WithoutPrefix(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\" + path.substr(8);
    }
    return path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path;
}

// Whether a path is taken from the current directory (or a drive's): "name", "..\\name",
// "C:name"; not "C:\\name", "\\name" or "\\\\server\\share".
bool Relative(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (!path.empty() && separator(path[0])) {
        return false;
    }
    return !(path.size() >= 3 && path[1] == ':' && separator(path[2]));
}

// The wide "\\?\" form of a path too long for the ANSI calls; none for one that fits them, and
// none on Windows 9x, whose wide calls are stubs: there a long path goes to the ANSI calls, which
// refuse it with the system's own error. A relative path is as long as the full path it leads to
// from a current directory that may itself be long.
std::optional<std::wstring> Long(const std::string& path) {
    static const bool windowsNt = (GetVersion() & 0x80000000u) == 0;
    if (!windowsNt || (path.size() < kShortPath && !Relative(path))) {
        return std::nullopt;
    }
    std::wstring full = Full(Wide(path));
    if (WithoutPrefix(full).size() < kShortPath) {
        return std::nullopt;
    }
    return full;
}

std::string Ansi(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), length, nullptr, nullptr);
    return ansi;
}

}  // namespace

DWORD Attributes(const std::string& path) {
    const auto wide = Long(path);
    return wide ? GetFileAttributesW(wide->c_str()) : GetFileAttributesA(path.c_str());
}

HANDLE OpenHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags) {
    if (const auto wide = Long(path)) {
        return CreateFileW(wide->c_str(), access, share, nullptr, disposition, flags, nullptr);
    }
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

int Open(const std::string& path, int how, int mode) {
    const auto wide = Long(path);
    return wide ? _wopen(wide->c_str(), how, mode) : _open(path.c_str(), how, mode);
}

int MakeFolder(const std::string& path) {
    const auto wide = Long(path);
    return wide ? _wmkdir(wide->c_str()) : _mkdir(path.c_str());
}

int Stat(const std::string& path, struct _stat64* st) {
    const auto wide = Long(path);
    if (!wide) {
        return _stat64(path.c_str(), st);
    }
    // The runtime's stat refuses every name that holds "?" (it will not expand wildcards), and so
    // every "\\?\" path: a long path's kind and size come from the file itself, its links followed.
    const HANDLE file =
        CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfLastError();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!known) {
        SetLastError(error);
        errno = ErrnoOfLastError();
        return -1;
    }
    *st = {};
    st->st_mode =
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? _S_IFDIR : _S_IFREG;
    st->st_nlink = static_cast<short>(information.nNumberOfLinks);
    st->st_size = static_cast<__int64>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                       information.nFileSizeLow);
    return 0;
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
    const auto wideFrom = Long(from);
    const auto wideTo = Long(to);
    if (wideFrom || wideTo) {
        return MoveFileExW(wideFrom ? wideFrom->c_str() : Wide(from).c_str(),
                           wideTo ? wideTo->c_str() : Wide(to).c_str(), flags);
    }
    return MoveFileExA(from.c_str(), to.c_str(), flags);
}

BOOL Delete(const std::string& path) {
    const auto wide = Long(path);
    return wide ? DeleteFileW(wide->c_str()) : DeleteFileA(path.c_str());
}

std::string CurrentDirectory() {
    if (const DWORD length = GetCurrentDirectoryA(0, nullptr); length != 0) {
        std::string directory(length, '\0');
        const DWORD copied = GetCurrentDirectoryA(length, directory.data());
        if (copied != 0 && copied < length) {
            directory.resize(copied);
            return directory;
        }
    }
    // The ANSI call refuses a current directory past MAX_PATH, which the wide one gives (on
    // Windows NT; Windows 9x has no such directory and no wide call, and its refusal stands).
    const DWORD ansiError = GetLastError();
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) {
        if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
            SetLastError(ansiError);
        }
        errno = ErrnoOfLastError();
        return {};
    }
    std::wstring directory(length, L'\0');
    const DWORD copied = GetCurrentDirectoryW(length, directory.data());
    if (copied == 0 || copied >= length) {
        errno = copied == 0 ? ErrnoOfLastError() : ENAMETOOLONG;
        return {};
    }
    directory.resize(copied);
    return Ansi(directory);
}

bool ChangeDirectory(const std::string& path) {
    const auto wide = Long(path);
    if (!wide) {
        if (SetCurrentDirectoryA(path.c_str())) {
            return true;
        }
        errno = ErrnoOfLastError();
        return false;
    }
    if (SetCurrentDirectoryW(WithoutPrefix(*wide).c_str())) {
        return true;
    }
    const DWORD refused = GetLastError();
    const DWORD length = GetShortPathNameW(wide->c_str(), nullptr, 0);
    if (length != 0) {
        std::wstring shortPath(length, L'\0');
        const DWORD copied = GetShortPathNameW(wide->c_str(), shortPath.data(), length);
        if (copied != 0 && copied < length) {
            shortPath.resize(copied);
            if (SetCurrentDirectoryW(WithoutPrefix(shortPath).c_str())) {
                return true;
            }
        }
    }
    // The error of the long path's own refusal: the short one is only a way round it.
    SetLastError(refused);
    errno = ErrnoOfLastError();
    return false;
}

int ErrnoOfLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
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
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_READY:
        case ERROR_NO_MEDIA_IN_DRIVE:
            return ENXIO;
        default:
            return EIO;
    }
}

}  // namespace sys::paths
