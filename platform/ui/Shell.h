#pragma once

#include "platform/ui/Afx.h"
#include "platform/ui/Opener.h"

namespace ui {
// What a backend's folder browser returns.
struct BrowsedFolder {
    CString path;     // the folder's file-system path; empty for an item that has none
    CString display;  // the name the browser showed
};
}  // namespace ui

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

// Has the installed backend open an address (the shell's "explorer " on Windows). What it
// returns is not looked at by the program: 33 once the address was handed over.
UINT OpenAddress(const CString& address);
