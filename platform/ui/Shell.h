#pragma once

#include "platform/ui/Afx.h"

namespace ui {
// What a backend's folder browser returns.
struct BrowsedFolder {
    CString path;     // the folder's file-system path; empty for an item that has none
    CString display;  // the name the browser showed
};
}  // namespace ui

#ifndef _WIN32
// The shell's folder browser. An item list is the stand-in's record of the folder, until
// CoTaskMemFree frees it.
using ITEMIDLIST = ui::BrowsedFolder;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    const ITEMIDLIST* pidlRoot = nullptr;  // null: start from the default
    char* pszDisplayName = nullptr;        // MAX_PATH characters
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
};

// Null when the user cancels.
PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* lpbi);
// Copies the item's file-system path into pszPath (MAX_PATH characters); false when it has none
// or it does not fit.
bool SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, char* pszPath);
// Frees what SHBrowseForFolder returned; null does nothing.
void CoTaskMemFree(void* pv);
#endif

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
