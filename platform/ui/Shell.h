#pragma once

#include <memory>

#include "platform/ui/Afx.h"

class CWnd;

// The shell's folder browser.
struct ITEMIDLIST {
    CString path;     // the folder's file-system path; empty for an item that has none
    CString display;  // the name the browser showed
};
using PIDLIST_ABSOLUTE = std::unique_ptr<ITEMIDLIST>;

struct BROWSEINFO {
    CWnd* hwndOwner = nullptr;
    const ITEMIDLIST* pidlRoot = nullptr;  // null: start from the default
    char* pszDisplayName = nullptr;        // MAX_PATH characters
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
};

// Null when the user cancels.
PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* lpbi);
// Copies the item's file-system path into pszPath (MAX_PATH characters); false when it has none
// or it does not fit.
bool SHGetPathFromIDList(const ITEMIDLIST* pidl, char* pszPath);

// Has the installed backend open an address (the shell's "explorer " on Windows). What it
// returns is not looked at by the program: 33 once the address was handed over.
UINT OpenAddress(const CString& address);

namespace ui {
// The desktop's opener: starts `xdg-open ADDRESS` directly (no shell in between, so the address
// stays one argument whatever it holds), its standard streams on /dev/null, and does not wait for
// it (it is reaped later). Like the shell's return value: above 31 when it was started,
// 2 when there is no opener, 0 otherwise.
UINT LaunchOpener(const CString& address);
}  // namespace ui
