// Whether two paths lead to the same file, as Windows tells files apart: the volume's serial
// number and the file's index on it, through paths of any length.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/drive/Drive.h"
#include "platform/system/Paths_win32.h"

namespace drive {
namespace {

// A file as the system tells it apart. Some network redirectors give every file the index 0,
// which then tells nothing: two such files are one only when their size and times agree too.
struct FileIndex {
    DWORD volume;
    std::uint64_t index;
    std::uint64_t size;
    FILETIME created;
    FILETIME written;

    bool operator==(const FileIndex& other) const {
        const auto same = [](const FILETIME& a, const FILETIME& b) {
            return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
        };
        return volume == other.volume && index == other.index &&
               (index != 0 || (size == other.size && same(created, other.created) &&
                               same(written, other.written)));
    }
};

// What the path names, opened for no access at all: with FILE_FLAG_OPEN_REPARSE_POINT the name
// itself (a link looked at itself), without it what the name leads to.
std::optional<FileIndex> IndexOf(const std::string& path, DWORD flags) {
    const HANDLE file =
        sys::paths::OpenHandle(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileIndex{information.dwVolumeSerialNumber,
                     (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                     (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow,
                     information.ftCreationTime, information.ftLastWriteTime};
}

}  // namespace

bool LeadsToSameFile(const std::string& path, const std::string& own) {
    if (path.empty() || own.empty()) {
        return false;
    }
    constexpr DWORD kWays[] = {0, FILE_FLAG_OPEN_REPARSE_POINT};
    for (const DWORD pathWay : kWays) {
        const auto a = IndexOf(path, pathWay);
        for (const DWORD ownWay : kWays) {
            if (a && a == IndexOf(own, ownWay)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace drive
