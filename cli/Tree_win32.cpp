#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "cli/Tree.h"

namespace cli {
namespace {

// A directory entry that is not a plain file: a directory, a link or junction, a device.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

}  // namespace

// The start as its full path; the C runtime's calls set errno as the POSIX ones do.
struct TreeHome::Held {
    std::string path;
};

std::unique_ptr<TreeHome> TreeHome::Hold() {
    char* path = ::_getcwd(nullptr, 0);
    if (path == nullptr) {
        return nullptr;
    }
    auto held = std::make_unique<Held>(Held{path});
    std::free(path);
    return std::unique_ptr<TreeHome>(new TreeHome(std::move(held)));
}

TreeHome::TreeHome(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

TreeHome::~TreeHome() = default;

bool TreeHome::MakeDirectory(const std::string& path) {
    const std::string full = m_held->path + "\\" + path;
    if (::_mkdir(full.c_str()) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesA(full.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool TreeHome::Enter(const std::string& directory) {
    return ::_chdir(m_held->path.c_str()) == 0 &&
           (directory.empty() || ::_chdir(directory.c_str()) == 0);
}

bool TreeHome::HoldsOtherThanPlainFile(const std::string& name) {
    const DWORD attributes = ::GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotPlain) != 0;
}

std::optional<TreeHome::FileId> TreeHome::IdOf(const std::string& name) {
    // Opened for no access at all, without following a link, only to ask which file it is.
    const HANDLE file = ::CreateFileA(
        name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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

}  // namespace cli
