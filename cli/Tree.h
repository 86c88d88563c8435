#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/Reporting.h"
#include "floppy/CopyReport.h"
#include "floppy/Fat12.h"
#include "floppy/Outcome.h"

// The disk's directory tree as --all recreates it under the destination: each directory and
// file under its long name, when a valid one belongs to its entry, else its 8.3 name without the
// filling spaces; every name made safe as every output file's is.
namespace cli {

// The name an entry is shown under: the long name, or the trimmed 8.3 name ("README  .   " gives
// README) in the case that the entry's case marks give it.
CString ShownName(const fat12::DirEntry& entry, const std::optional<CString>& longName);

// A file of the tree: its path as the listing writes it, the shown names of the directories on
// the way and its own, and its entry.
struct TreeFile {
    CString diskPath;
    std::vector<CString> directories;
    CString name;
    fat12::DirEntry entry;
};

// Gathers the files of a walk that tells of each directory before it enters it.
class TreeGatherer {
public:
    void Directory(const CString& prefix, const fat12::DirEntry& entry,
                   const std::optional<CString>& longName);
    void File(const CString& prefix, const fat12::DirEntry& entry,
              const std::optional<CString>& longName);
    const std::vector<TreeFile>& Files() const { return m_files; }

private:
    // The shown names on the way to each directory, by its path as the listing writes it.
    std::map<CString, std::vector<CString>> m_directories;
    std::vector<TreeFile> m_files;
};

// How one file came out of a copy.
struct Copied {
    Outcome outcome = Outcome::Failed;
    fat12::CopyReport report;
    FileState state = FileState::Failed;
    EndNoted endNoted = EndNoted::No;
};

// The starting directory, held for the run, and the few calls made relative to it; each system
// has its own. A failed call leaves errno set.
class TreeHome {
public:
    // Null when the current directory cannot be held.
    static std::unique_ptr<TreeHome> Hold();
    ~TreeHome();
    TreeHome(const TreeHome&) = delete;
    TreeHome& operator=(const TreeHome&) = delete;

    // Makes the directory, relative to the start; true too when a directory (not a link to one)
    // is there already. errno is EEXIST when something else holds the name.
    bool MakeDirectory(const std::string& path);
    // Makes the start current, then the directory relative to it (empty: the start itself).
    bool Enter(const std::string& directory);
    // Whether the name, in the current directory, holds something other than a plain file.
    static bool HoldsOtherThanPlainFile(const std::string& name);
    // Which file the name, in the current directory, leads to, as the system tells files apart
    // (device and inode; volume and file index); none when nothing is there. Two names lead to
    // one file where the system takes them so: names that differ only in case on Windows or on
    // a FAT or NTFS volume, a long name and its 8.3 alias.
    using FileId = std::pair<std::uint64_t, std::uint64_t>;
    static std::optional<FileId> IdOf(const std::string& name);

private:
    struct Held;
    explicit TreeHome(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

// Recreates the tree under the current directory, which it leaves current between files.
class TreeWriter {
public:
    // A note of the writer's own, for standard error.
    using Note = std::function<void(const std::string&)>;
    explicit TreeWriter(Note note);
    ~TreeWriter();
    TreeWriter(const TreeWriter&) = delete;
    TreeWriter& operator=(const TreeWriter&) = delete;

    // False when the current directory cannot be held (the run cannot go on).
    bool Ready() const { return m_home != nullptr; }

    // Makes the file's directories, then runs copy with the bare name to create inside the
    // last of them: the file's shown name, or, when this run has made that name (or a file the
    // system takes the name for) already there or something other than a plain file holds it,
    // NAME~2.EXT (~3, ...). The output path
    // relative to the starting directory is in outputPath when copy made a file.
    Copied Write(const TreeFile& file, const std::function<Copied(const CString& bareName)>& copy,
                 std::string& outputPath);

private:
    // The directory (relative to the start) for the shown names, made as needed; none when one
    // could not be made.
    std::optional<std::string> MakeDirectories(const std::vector<CString>& names);

    Note m_note;
    std::unique_ptr<TreeHome> m_home;
    std::map<std::vector<CString>, std::string> m_made;  // directories by their shown names
    std::set<std::string> m_madeFiles;                   // files made, relative to the start
    std::set<TreeHome::FileId> m_madeIds;                // and which files they are
};

}  // namespace cli
