#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "floppy/Fat12.h"
#include "floppy/SectorAccess.h"
#include "platform/Report.h"
#include "platform/Types.h"

// Paths on the floppy: relative to the root directory, components separated by "\", no drive
// letter; a component holding "." is the file, one without is a directory. Names are compared
// as 8 + 3 bytes filled with spaces.

namespace fat12 {

// Letters a to z only: bytes of other code pages (the deleted mark among them) stay as they are.
CString UpperCase(CString text);

// The parts of a text between separators; empty parts are skipped.
std::vector<CString> Split(const CString& text, char separator);

bool IsFileComponent(const CString& component);

// The 11 bytes sought for a component: a directory by its first 8 characters and three spaces,
// a file by its name and extension parts (the first two non-empty parts between dots; an
// extension of three spaces when only a name comes before the dots). None when a file component
// is not 8.3 or has no name.
std::optional<CString> SoughtName(const CString& component);

// The offset in the directory of the entry holding the 11 bytes (the disk's bytes as ShownByte
// gives them, so that a name is typed in the program's text): an entry that starts with them
// if there is one, since a run of spaces in one entry can run into its neighbour's name;
// otherwise the first byte offset where they stand. Neither the entry's mark nor its attribute
// is looked at.
std::optional<std::size_t> FindEntry(const CSectorBuffer& directory, const CString& sought);

// Which entry a file component stands for.
enum class NameMark {
    // The entry bearing the name as written.
    AsWritten,
    // A deleted entry when the file component is the whole path before its first "\" (a file
    // of the root typed without directories): its first character is sought as the deleted
    // mark. A file after directories is sought as written, as the listings write the mark there.
    DeletedAtHead,
};

// The names a component of a path may give for an entry, beside its 8.3 name.
enum class LongNames {
    No,    // the 8.3 name alone, as the dialogs search
    Live,  // the long name that stands before a live entry too
    // And the long name that a deletion left before a deleted entry, first letter included
    // (DeletedLongNameCollector).
    AndDeleted,
};

// Where the search for a path ended.
struct PathSearch {
    enum class Result {
        Found,
        EmptyPath,            // no component at all
        BadFormat,            // a file component that is not 8.3; nothing read for it
        DirectoryUnreadable,  // a directory read gave no buffer
        DriveRefused,  // a directory read gave no buffer: the drive refused and its box said why
        NotFound,      // a component matched nothing, or the path names no file
    };
    Result result = Result::NotFound;
    // When found: the file's entry, and its component as written in the upper-cased path, or,
    // where the component named it by its long name, that long name as the disk spells it.
    DirEntry entry{};
    CString fileName;
    bool byLongName = false;
    // When found: the long name that its directory gives the file, of the kinds asked for.
    std::optional<CString> longName;
    // When not found: the sectors of the directory where a component matched nothing that came
    // back unread, so that its entry may stand in one of them.
    int unreadSectors = 0;
    // When not found: every component matched, the last one as a directory, as a file without
    // an extension typed without its dot (README) is taken.
    bool endsInDirectory = false;
    // When not found: the chain of the directory where a component matched nothing was cut
    // short by damage or guessed, so that its entry may stand in a cluster not read.
    bool directoryCut = false;
};

// Follows the upper-cased path from the root directory (14 sectors on a 1.44 MB disk) through the
// clusters of each directory it names (DirectoryReader: along the chain of a live one, the free
// clusters that still read as a directory for one whose name holds the deleted mark), down to its
// first file component; components after it are ignored. Every read of a directory is one run
// without the FAT-copy fallback.
// With long names, a component names the entry whose 8.3 name it gives whole (DIR1, the listing's
// "MYFILE  .EXT"; not LONGDIRECTORY for LONGDIRE) first, then the first entry of the directory
// whose long name it is, compared as FAT compares long names (NamesLongName), and only then an
// entry by the 8.3 rules alone (the first 8 characters of a directory, the first two parts of a
// file, a match at any byte). An entry whose long name the component is, is the file or a
// directory as its attribute says, whatever dots the component holds; a file component that is
// no 8.3 name is sought by long names alone, and is of a bad format where none is it.
PathSearch FindByPath(CSectorAccess& access, const CString& path, NameMark mark,
                      LongNames longNames = LongNames::No);

// An engine's own words for a search that found no file: the engines share the search and its
// outcomes, and differ in these texts and captions only.
struct SearchTexts {
    const char* emptyPath;  // shown with wizardCaption, no icon
    const char* wizardCaption;
    const char* badFormat;         // shown with the application's name, no icon
    const char* directoryDamaged;  // shown with errorCaption, exclamation icon
    const char* errorCaption;
    const char* notFound;  // shown with failedCaption, exclamation icon; also for a path that
                           // ends with a directory and names no file
    const char* failedCaption;
};

// Tells the engine's box for a search whose result is not Found to reporter.
void ShowSearchFailure(IReporter& reporter, PathSearch::Result result, const SearchTexts& texts);

}  // namespace fat12
