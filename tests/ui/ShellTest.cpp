/*
 * Checks how an address is handed to the desktop's opener and how the application's name is
 * derived from the program's path. The opener tests put a temporary folder first in PATH, so a
 * stub, or nothing at all, is found there. PATH and the application's name are shared by the whole
 * process, so each is put back afterwards.
 */
#include "platform/ui/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/App.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

namespace {

// The desktop's opener is the POSIX one; Windows opens the address with its shell.
#ifndef _WIN32
// PATH for one test.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) : m_old(std::getenv("PATH")) {
        setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(Opener, StartsTheDesktopOpenerWithTheAddressAsOneArgument) {
    TempDir dir;
    std::string out = (dir.Path() / "seen").string();
    std::string stub = (dir.Path() / "xdg-open").string();
    // The unnamed stream closes at the end of this statement, so the script is complete before it
    // is run. It records its argument count, its first argument and where its input and error
    // output lead.
    std::ofstream(stub) << "#!/bin/sh\n"
                           "{ echo \"$#:$1\"; readlink /proc/$$/fd/0 /proc/$$/fd/2; } > '"
                        << out << "'\n";
    chmod(stub.c_str(), 0755);
    ScopedPath path(dir.Path().string() + ":/usr/bin:/bin");

    const CString address = "https://quorvane.invalid/a b;touch pwned";
    EXPECT_GT(ui::LaunchOpener(address), 31u);
    int status = -1;
    // Waits for the stub to exit, since its output file may be incomplete before then.
    ASSERT_GT(waitpid(-1, &status, 0), 0);
    std::ifstream in(out);
    std::stringstream seen;
    seen << in.rdbuf();
    EXPECT_EQ(seen.str(), "1:" + address + "\n/dev/null\n/dev/null\n");
    EXPECT_FALSE(dir.Exists("pwned"));
}

TEST(Opener, NoOpenerIsReportedAsAMissingFile) {
    TempDir dir;
    ScopedPath path(dir.Path().string());
    EXPECT_EQ(ui::LaunchOpener("https://quorvane.invalid/"), 2u);
}
#endif

TEST(AppName, IsTheExecutablesNameWithoutItsExtension) {
    const CString before = AfxGetAppName();
    struct Case {
        const char* argv0;
        CString name;
    } cases[] = {
        {"/usr/bin/quorvane", "quorvane"},
        {"C:\\Program Files\\Quorvane.EXE", "Quorvane"},
        {"./tool.v2.bin", "tool.v2"},
        {".hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        // Only the last extension goes, so "tool.v2.bin" gives "tool.v2", and a leading dot does
        // not start one.
        ui::SetAppNameFromPath(c.argv0);
        EXPECT_EQ(AfxGetAppName(), c.name) << c.argv0;
    }
    TestUser user;
    user.AnswerBox("text", IDOK, CString(".hidden"));
    AfxMessageBox(nullptr, "text", nullptr, MB_OK);
    AfxSetAppName(before);
}

}  // namespace
