// The desktop's opener, started as a POSIX child process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "platform/ui/Shell.h"

extern char** environ;

namespace ui {
namespace {

// Openers started earlier; each call reaps those that have ended, so none lingers as a zombie
// for long and none is waited for.
std::vector<pid_t> g_openers;

void ReapOpeners() {
    std::erase_if(g_openers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

UINT LaunchOpener(const CString& address) {
    ReapOpeners();
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return 0;
    }
    for (int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    CString program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return error == ENOENT ? 2 : 0;
    }
    g_openers.push_back(pid);
    return 33;
}

}  // namespace ui
