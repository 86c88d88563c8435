// Whether two paths lead to the same file, as Windows tells files apart: the volume's serial
// number and the file's index on it, through paths of any length.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/drive/Drive.h"
#include "platform/system/Paths_win32.h"

namespace drive {
namespace {

using FileIndex = std::pair<DWORD, std::uint64_t>;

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
                     (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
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
