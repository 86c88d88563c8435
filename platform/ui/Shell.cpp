/*
 * Passes folder browsing and address opening to the installed backend. A chosen folder becomes an
 * item list owned by a static map and known to the caller by its address, which stays valid until
 * CoTaskMemFree removes the entry.
 */
#include "platform/ui/Shell.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Wnd.h"

namespace {

// The item lists handed out and not yet freed.
std::map<const void*, std::unique_ptr<ITEMIDLIST>>& ItemLists() {
    static std::map<const void*, std::unique_ptr<ITEMIDLIST>> lists;
    return lists;
}

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* lpbi) {
    // An object without a window is no owner.
    CWnd* owner = lpbi->hwndOwner && lpbi->hwndOwner->HasWindow() ? lpbi->hwndOwner : nullptr;
    std::optional<ui::BrowsedFolder> item =
        ui::Backend().BrowseForFolder(owner, lpbi->lpszTitle ? lpbi->lpszTitle : "", lpbi->ulFlags);
    if (!item) {
        return nullptr;
    }
    if (lpbi->pszDisplayName != nullptr) {
        // A longer name is cut to MAX_PATH - 1 bytes, leaving room for the terminator.
        std::size_t n = std::min<std::size_t>(item->display.size(), MAX_PATH - 1);
        std::memcpy(lpbi->pszDisplayName, item->display.data(), n);
        lpbi->pszDisplayName[n] = '\0';
    }
    auto list = std::make_unique<ITEMIDLIST>(std::move(*item));
    PIDLIST_ABSOLUTE pidl = list.get();
    ItemLists().emplace(pidl, std::move(list));
    return pidl;
}

bool SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, char* pszPath) {
    pszPath[0] = '\0';
    // A path of exactly MAX_PATH bytes is refused too, since its terminator would not fit; the
    // caller then keeps the empty string set above.
    if (pidl == nullptr || pidl->path.empty() || pidl->path.size() >= MAX_PATH) {
        return false;
    }
    std::memcpy(pszPath, pidl->path.c_str(), pidl->path.size() + 1);
    return true;
}

void CoTaskMemFree(void* pv) {
    // Erasing by address destroys the list; null matches no entry.
    ItemLists().erase(pv);
}

UINT OpenAddress(const CString& address) {
    ui::Backend().OpenAddress(address);
    return 33;
}
