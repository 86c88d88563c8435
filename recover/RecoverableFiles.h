#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "floppy/DirectoryWalk.h"

class CWnd;

// The recoverable-file listing of the directory of count sectors from start, with prefix before
// every path: every file of a size other than 0, in the order the walk meets them; directories
// give no row. A directory that gives no buffer is reported in a box owned by pBoxOwner (none
// for a caller without a window) and left out. False when the starting directory gave none.
// What kept files from the listing is added up in pDamage, when given.
bool ListRecoverableFiles(CSectorAccess& access, CWnd* pBoxOwner, fat12::Chs start, int count,
                          const CString& prefix, const fat12::RowSink& onRow,
                          fat12::WalkDamage* pDamage = nullptr);

// An entry as the listing's walk meets it: the path of its directory as the listing writes it,
// the entry, and the long name that the directory gives it, when a valid one stands before it.
struct ListedEntry {
    const CString& prefix;
    const fat12::DirEntry& entry;
    std::optional<CString> longName;
};

// The listing's walk from the root directory, telling of every directory before it is entered
// (the walk may still leave it out, as one already listed) and of every file that gives a row,
// and of every empty file, which gives none.
// Boxes, damage and the result as ListRecoverableFiles.
bool WalkRecoverableEntries(CSectorAccess& access, CWnd* pBoxOwner,
                            const std::function<void(const ListedEntry&)>& onEntry,
                            fat12::WalkDamage* pDamage = nullptr);

// The rows from the root directory as the page's list shows them: each is inserted at the top,
// so they come in the reverse of the walk. None when the root directory could not be read.
std::optional<std::vector<fat12::FileRow>> RecoverableFiles(CSectorAccess& access,
                                                            fat12::WalkDamage* pDamage = nullptr);
