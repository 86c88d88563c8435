// The stand-in's runtime over the POSIX file system: what is there under a name, the current
// folder.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/ui/detail/FileSystem.h"

namespace ui::detail {

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeDirectory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

}  // namespace ui::detail
