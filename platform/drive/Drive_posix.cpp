// Whether two paths lead to the same file, by the POSIX file system's identities.
#include <sys/stat.h>

#include <array>
#include <string>

#include "platform/drive/Drive.h"

namespace drive {
namespace {

struct Names {
    bool found[2] = {false, false};  // the name itself, what it leads to
    std::array<struct stat, 2> st{};
};

Names Look(const std::string& path) {
    Names names;
    names.found[0] = ::lstat(path.c_str(), &names.st[0]) == 0;
    names.found[1] = ::stat(path.c_str(), &names.st[1]) == 0;
    return names;
}

bool Same(const struct stat& a, const struct stat& b) {
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        return true;
    }
    return S_ISBLK(a.st_mode) && S_ISBLK(b.st_mode) && a.st_rdev == b.st_rdev;
}

}  // namespace

bool LeadsToSameFile(const std::string& path, const std::string& own) {
    if (path.empty() || own.empty()) {
        return false;
    }
    const Names a = Look(path);
    const Names b = Look(own);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            if (a.found[i] && b.found[j] && Same(a.st[i], b.st[j])) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace drive
