// Whether two paths lead to the same file, as Windows tells it.
#include <filesystem>
#include <string>

#include "platform/drive/Drive.h"

namespace drive {

bool LeadsToSameFile(const std::string& path, const std::string& own) {
    if (path.empty() || own.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::equivalent(path, own, error);
}

}  // namespace drive
