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
#include "platform/drive/Drive.h"
#include "platform/system/Folder.h"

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
    // The shown names on the way to each directory told of, itself included, in the order told.
    const std::vector<std::vector<CString>>& Folders() const { return m_folders; }

private:
    // The shown names on the way to each directory, by its path as the listing writes it.
    std::map<CString, std::vector<CString>> m_directories;
    std::vector<TreeFile> m_files;
    std::vector<std::vector<CString>> m_folders;
};

// How one file came out of a copy.
struct Copied {
    Outcome outcome = Outcome::Failed;
    fat12::CopyReport report;
    FileState state = FileState::Failed;
    EndNoted endNoted = EndNoted::No;
};

// Recreates the tree under the destination, the current directory when the writer is made,
// held for the run: every directory is made and entered relative to the one it is in, never
// through a link, so a directory swapped for a link during the run cannot send a file outside.
class TreeWriter {
public:
    // A note of the writer's own, for standard error.
    using Note = std::function<void(const std::string&)>;
    // No file is made where a name leads to driveA's own file.
    TreeWriter(const drive::IDrive& driveA, Note note);
    ~TreeWriter();
    TreeWriter(const TreeWriter&) = delete;
    TreeWriter& operator=(const TreeWriter&) = delete;

    // False when the destination cannot be held (the run cannot go on).
    bool Ready() const { return m_root != nullptr; }

    // The bare name to create and the directory to create it in.
    using Copy = std::function<Copied(const CString& bareName,
                                      std::shared_ptr<const sys::Folder> directory)>;
    // Makes the file's directories, then runs copy with the bare name to create inside the
    // last of them: the file's shown name, or, when this run has made that name (or a file the
    // system takes the name for) already there or something other than a plain file holds it,
    // NAME~2.EXT (~3, ...). The output path relative to the destination is in outputPath when
    // copy made a file.
    Copied Write(const TreeFile& file, const Copy& copy, std::string& outputPath);
    // Makes the directories of the shown names, as Write makes a file's, so that an empty one
    // is there too; false when one could not be made.
    bool MakeFolder(const std::vector<CString>& names) {
        return MakeDirectories(names).has_value();
    }

private:
    struct Made {
        std::string path;  // relative to the destination
        std::shared_ptr<const sys::Folder> folder;
    };
    // The directory for the shown names, made as needed; none when one could not be made.
    std::optional<Made> MakeDirectories(const std::vector<CString>& names);

    const drive::IDrive& m_driveA;
    Note m_note;
    std::shared_ptr<const sys::Folder> m_root;
    std::map<std::vector<CString>, Made> m_made;  // directories by their shown names
    std::set<std::string> m_madeFiles;            // files made, relative to the destination
    std::set<sys::Folder::FileId> m_madeIds;      // and which files they are
};

}  // namespace cli
