#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// A folder of its own from the pattern's XXXXXX; null when none can be made.
char* MakeTempFolder(char* pattern) {
#ifdef _WIN32
    // The runtime has no mkdtemp: the name from _mktemp_s, made by _mkdir, which fails rather
    // than take a folder that exists.
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0 || _mkdir(pattern) != 0) {
        return nullptr;
    }
    return pattern;
#else
    return mkdtemp(pattern);
#endif
}

}  // namespace

TempDir::TempDir() : m_previous(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    if (MakeTempFolder(pattern.data()) == nullptr) {
        // Without a folder of its own there is nothing safe to work in or to clean up afterwards:
        // the test fails here, and no destructor runs.
        const std::error_code error(errno, std::generic_category());
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern << ": "
                      << error.message();
        throw std::system_error(error, "mkdtemp");
    }
    m_path = pattern;
    std::filesystem::current_path(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::vector<unsigned char> TempDir::Read(const std::string& name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::Exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(m_path / name, ec));
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
