// Files by descriptor of the Windows C runtime, in binary mode. Windows has no block devices to
// open by path here (its own drive A: is Win32Drive) and no calls that a signal interrupts.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/system/File.h"
#include "platform/system/Paths_win32.h"

namespace sys {
namespace {

Kind KindOfMode(unsigned mode) {
    switch (mode & _S_IFMT) {
        case _S_IFREG:
            return Kind::File;
        case _S_IFDIR:
            return Kind::Folder;
        default:
            return Kind::Other;
    }
}

// The runtime moves at most INT_MAX bytes in one call.
unsigned Count(std::size_t bytes) {
    return static_cast<unsigned>(std::min<std::size_t>(bytes, INT_MAX));
}

}  // namespace

int Open(const std::string& path, unsigned flags) {
    // By the access asked for (kRead, kWrite, kReadWrite; the fourth value reads).
    constexpr int kAccess[] = {_O_RDONLY, _O_WRONLY, _O_RDWR, _O_RDONLY};
    int how = _O_BINARY | _O_NOINHERIT | kAccess[flags & 0x3];
    // kNoWait asks nothing more here: no name that the runtime opens waits for a writer; nor
    // kNoFollow, since the runtime's files are no symbolic links.
    return paths::Open(path, how);
}

int OpenForSectors(const std::string& path, unsigned flags) {
    return Open(path, flags);
}

bool Close(int fd) {
    return _close(fd) == 0;
}

std::ptrdiff_t Read(int fd, void* buffer, std::size_t bytes) {
    return _read(fd, buffer, Count(bytes));
}

std::ptrdiff_t Write(int fd, const void* buffer, std::size_t bytes) {
    return _write(fd, buffer, Count(bytes));
}

std::ptrdiff_t ReadAt(int fd, void* buffer, std::size_t bytes, std::uint64_t offset) {
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return -1;
    }
    return Read(fd, buffer, bytes);
}

std::ptrdiff_t WriteAt(int fd, const void* buffer, std::size_t bytes, std::uint64_t offset) {
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return -1;
    }
    return Write(fd, buffer, bytes);
}

bool Flush(int fd) {
    return _commit(fd) == 0;
}

bool FlushData(int fd) {
    return _commit(fd) == 0;
}

Kind KindOf(int fd) {
    struct _stat64 st {};
    return _fstat64(fd, &st) == 0 ? KindOfMode(st.st_mode) : Kind::Unknown;
}

Kind KindAt(const std::string& path, Links links) {
    if (links == Links::Followed) {
        struct _stat64 st {};
        return paths::Stat(path, &st) == 0 ? KindOfMode(st.st_mode) : Kind::Missing;
    }
    // What cannot be looked at counts as missing: opening or making it tells. The attributes
    // are the name's own: a link or junction is not followed.
    const DWORD attributes = paths::Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Kind::Missing;
    }
    if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return Kind::Other;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Kind::Folder;
    }
    // A device's name (NUL, CON) may look like a file to the attributes; the runtime tells it,
    // and with no link at the name, what it leads to is the name's own.
    struct _stat64 st {};
    return paths::Stat(path, &st) == 0 ? KindOfMode(st.st_mode) : Kind::File;
}

bool IdentityOf(int fd, Identity& identity) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (!GetFileInformationByHandle(handle, &info)) {
        errno = paths::ErrnoOfLastError();
        return false;
    }
    identity = Identity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                        (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                        0,
                        {}};
    return true;
}

bool IdentityAt(const std::string& path, Identity& identity) {
    const HANDLE handle =
        paths::OpenHandle(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = paths::ErrnoOfLastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    // Taken before the close, which may set an error of its own.
    const int error = known ? 0 : paths::ErrnoOfLastError();
    CloseHandle(handle);
    if (!known) {
        errno = error;
        return false;
    }
    identity = Identity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                        0,
                        0,
                        {}};
    return true;
}

bool NotPlainBeforeOpen(const std::string& path) {
    // The runtime refuses to open a folder at all: it is named for what it is.
    const Kind kind = KindAt(path, Links::Followed);
    return kind != Kind::Missing && kind != Kind::File;
}

std::int64_t SeekTo(int fd, std::uint64_t offset) {
    return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET);
}

std::int64_t SizeOf(int fd) {
    struct _stati64 st {};
    return _fstati64(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace sys
