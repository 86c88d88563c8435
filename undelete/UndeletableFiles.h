#pragma once

#include <optional>
#include <vector>

#include "floppy/DirectoryWalk.h"

class CWnd;

// The deleted-file listing of the directory of count sectors from start, with prefix before
// every path: every file whose name holds the deleted mark and whose size is not 0, in the order
// the walk meets them; live subdirectories are entered, and so is a deleted one whose first
// cluster is still free and still holds it: every file it holds with a size is listed under its
// marked name. A directory that gives no buffer is reported in a box owned by
// pBoxOwner (none for a caller without a window) and left out. False when the starting directory
// gave none. What kept files from the listing is added up in pDamage, when given.
bool ListUndeletableFiles(CSectorAccess& access, CWnd* pBoxOwner, fat12::Chs start, int count,
                          const CString& prefix, const fat12::RowSink& onRow,
                          fat12::WalkDamage* pDamage = nullptr);

// The rows from the root directory as the page's list shows them: each is inserted at the top,
// so they come in the reverse of the walk. None when the root directory could not be read.
std::optional<std::vector<fat12::FileRow>> UndeletableFiles(CSectorAccess& access,
                                                            fat12::WalkDamage* pDamage = nullptr);

// A row of the listing with the entry it was made from: two deleted files of one directory whose
// names differ only in their lost first character give the same row, and only their entries
// tell them apart.
// The long name is the one that the deleted entry's marked long-name entries still give, first
// letter included (fat12::DeletedLongNameCollector); none where they give none.
struct UndeletableFile {
    fat12::FileRow row;
    fat12::DirEntry entry;
    std::optional<CString> longName;
};

// A directory that the listing entered: the prefix of the directory that holds it, its entry and
// its long name, where one stands before the entry.
struct UndeletableFolder {
    CString prefix;
    fat12::DirEntry entry;
    std::optional<CString> longName;
};

// The rows from the root directory with their entries, in the order the page's list shows them,
// and, where folders is given, the directories entered, in the order the walk entered them. None
// when the root directory could not be read.
std::optional<std::vector<UndeletableFile>> UndeletableFileEntries(
    CSectorAccess& access, fat12::WalkDamage* pDamage = nullptr,
    std::vector<UndeletableFolder>* folders = nullptr);
