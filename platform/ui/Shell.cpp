#include "platform/ui/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Wnd.h"

extern char** environ;

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* lpbi) {
    // An object without a window is no owner.
    CWnd* owner = lpbi->hwndOwner && lpbi->hwndOwner->HasWindow() ? lpbi->hwndOwner : nullptr;
    std::optional<ITEMIDLIST> item =
        ui::Backend().BrowseForFolder(owner, lpbi->lpszTitle ? lpbi->lpszTitle : "", lpbi->ulFlags);
    if (!item) {
        return nullptr;
    }
    if (lpbi->pszDisplayName != nullptr) {
        std::size_t n = std::min<std::size_t>(item->display.size(), MAX_PATH - 1);
        std::memcpy(lpbi->pszDisplayName, item->display.data(), n);
        lpbi->pszDisplayName[n] = '\0';
    }
    return std::make_unique<ITEMIDLIST>(std::move(*item));
}

bool SHGetPathFromIDList(const ITEMIDLIST* pidl, char* pszPath) {
    pszPath[0] = '\0';
    if (pidl == nullptr || pidl->path.empty() || pidl->path.size() >= MAX_PATH) {
        return false;
    }
    std::memcpy(pszPath, pidl->path.c_str(), pidl->path.size() + 1);
    return true;
}

UINT OpenAddress(const CString& address) {
    ui::Backend().OpenAddress(address);
    return 33;
}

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
