/*
 * Checks the temporary folder helper in both outcomes: a folder that is made, entered and removed
 * again, and one that cannot be made. The failing case redirects TMPDIR and expects both a
 * reported test failure and an exception, with the current folder left as it was.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

#ifndef _WIN32
// Points the system's temporary folder elsewhere for the life of a scope.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::string& path) {
        if (const char* previous = ::getenv("TMPDIR")) {
            m_previous = previous;
        }
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (m_previous) {
            ::setenv("TMPDIR", m_previous->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    // Empty when TMPDIR was not set at all, which differs from being set to an empty string; the
    // destructor then removes the variable instead of setting it.
    std::optional<std::string> m_previous;
};
#endif

TEST(TempDirTest, AFreshFolderIsCurrentForItsLifeAndGoneAfterwards) {
    const auto before = std::filesystem::current_path();
    std::filesystem::path made;
    {
        // The inner scope ends the folder's life before the checks that it is gone.
        TempDir dir;
        made = dir.Path();
        EXPECT_TRUE(std::filesystem::is_directory(made));
        EXPECT_EQ(std::filesystem::current_path(), made);
        EXPECT_NE(made, std::filesystem::temp_directory_path());
        EXPECT_TRUE(dir.Names().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// Windows has no folder that refuses even its administrator.
#ifndef _WIN32
TEST(TempDirTest, AFolderThatCannotBeMadeFailsTheTestAndTouchesNothing) {
    // Nothing can be made in /proc, not even by root.
    const ScopedTmpDir tmp("/proc");
    const auto before = std::filesystem::current_path();
    bool thrown = false;
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                TempDir dir;
            } catch (const std::system_error&) {
                // Caught inside the statement, so that the macro can still go on to examine the
                // reported failure.
                thrown = true;
            }
        },
        "cannot make a temporary folder");
    EXPECT_TRUE(thrown);
    EXPECT_EQ(std::filesystem::current_path(), before);
}
#endif

}  // namespace
