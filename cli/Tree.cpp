/*
 * Carries the floppy's directory tree over to folders and files on the system. TreeGatherer
 * collects the entries of a walk, and a directory has to be given to it before the files inside,
 * because their prefix is looked up among the directories already told. TreeWriter::Write then
 * takes one gathered file, makes its directories, settles on a free name and leaves the copying to
 * a callback. The writer remembers the directories, paths and file ids of the run, so that files
 * which would share a name get different ones.
 */
#include "cli/Tree.h"

#include <cerrno>
#include <cstring>

#include "platform/drive/Drive.h"
#include "platform/ui/Runtime.h"

namespace cli {
namespace {

// The name a file or directory takes beside one it must not replace: "~2", "~3", ... before its
// extension.
CString Alternative(const CString& name, int n) {
    const auto dot = name.rfind('.');
    const CString suffix = "~" + std::to_string(n);
    // Without a dot, or with one only at the start, the number goes at the end: ".profile" becomes
    // ".profile~2". Otherwise it goes before the last dot, so "a.tar.gz" becomes "a.tar~2.gz".
    if (dot == CString::npos || dot == 0) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// An empty directory is the root of the output tree; leaving out the slash there keeps the path
// relative.
std::string Joined(const std::string& directory, const std::string& name) {
    return directory.empty() ? name : directory + "/" + name;
}

// A bound on the alternatives tried for one name; past it the name is given up.
constexpr int kMaxAlternatives = 1000;

// Byte 12 of an entry: where a name fits 8.3 but is lower case, later systems store it upper
// case with these marks instead of a long name.
constexpr BYTE kLowerCaseName = 0x08;
constexpr BYTE kLowerCaseExtension = 0x10;

// Changes the letters A to Z alone, so bytes above 0x7F stay as they are and the locale has no
// influence.
CString LowerCase(CString text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

CString ShownName(const fat12::DirEntry& entry, const std::optional<CString>& longName) {
    if (longName) {
        return *longName;
    }
    // The two marks work independently: README.TXT with 0x08 is shown as "readme.TXT", with 0x18
    // as "readme.txt". They are not looked at when there is a long name.
    const BYTE marks = entry.bytes[12];
    const CString name = (marks & kLowerCaseName) != 0 ? LowerCase(entry.Name()) : entry.Name();
    const CString extension =
        (marks & kLowerCaseExtension) != 0 ? LowerCase(entry.Extension()) : entry.Extension();
    return fat12::TrimmedName(name + "." + extension);
}

void TreeGatherer::Directory(const CString& prefix, const fat12::DirEntry& entry,
                             const std::optional<CString>& longName) {
    // Copies the parent's names, so adding to them leaves the parent's own list alone. A prefix
    // not met before starts from an empty list.
    std::vector<CString> names = m_directories[prefix];
    names.push_back(ShownName(entry, longName));
    m_folders.push_back(names);
    // The key is built from the 8.3 name, not the shown one, because it has to equal the prefix
    // that File later looks up.
    m_directories[prefix + entry.Name() + "\\"] = std::move(names);
}

void TreeGatherer::File(const CString& prefix, const fat12::DirEntry& entry,
                        const std::optional<CString>& longName) {
    auto known = m_directories.find(prefix);
    if (known == m_directories.end()) {
        // A directory the walk did not tell of: its names as the prefix writes them, trimmed.
        std::vector<CString> names;
        std::size_t start = 0;
        // Each backslash ends one name, so "X\Y\" gives X and Y. An empty prefix gives no names,
        // which puts the file in the root of the output tree.
        for (std::size_t end = prefix.find('\\'); end != CString::npos;
             start = end + 1, end = prefix.find('\\', start)) {
            names.push_back(fat12::TrimmedName(prefix.substr(start, end - start)));
        }
        // Stored so that the next file with this prefix reuses the same names.
        known = m_directories.emplace(prefix, std::move(names)).first;
    }
    // The path on the disk keeps the 8.3 spelling, while the name for the output may be the long
    // one.
    m_files.push_back({prefix + entry.Name() + "." + entry.Extension(), known->second,
                       ShownName(entry, longName), entry});
}

TreeWriter::TreeWriter(const drive::IDrive& driveA, Note note)
    : m_driveA(driveA), m_note(std::move(note)), m_root(sys::Folder::Current()) {}

TreeWriter::~TreeWriter() = default;

// Goes down one name at a time, starting from m_root. The result for each level is kept in m_made
// under the floppy's names up to there, so files of one directory land in the same folder even if
// it had to take another name. Null means a level failed and the reason has been noted; levels
// made before it stay.
std::optional<TreeWriter::Made> TreeWriter::MakeDirectories(const std::vector<CString>& names) {
    Made at{"", m_root};
    std::vector<CString> key;
    for (const CString& name : names) {
        key.push_back(name);
        if (const auto made = m_made.find(key); made != m_made.end()) {
            at = made->second;
            continue;
        }
        std::string chosen;
        for (int n = 1; n <= kMaxAlternatives && chosen.empty(); ++n) {
            const std::string candidate = OutputFileName(n == 1 ? name : Alternative(name, n));
            if (at.folder->Make(candidate)) {
                // EEXIST is the one error that moves on to the next name, from "DOCS" to "DOCS~2"
                // and so on; another error would likely meet each alternative too, so it ends the
                // attempt.
                chosen = candidate;
            } else if (errno != EEXIST) {
                m_note("cannot make the directory " + Joined(at.path, candidate) + ": " +
                       std::strerror(errno));
                return std::nullopt;
            }
        }
        const std::string wanted = Joined(at.path, OutputFileName(name));
        if (chosen.empty()) {
            m_note("no free name for the directory " + wanted);
            return std::nullopt;
        }
        const std::string path = Joined(at.path, chosen);
        std::shared_ptr<const sys::Folder> folder = at.folder->Enter(chosen);
        if (!folder) {
            m_note("cannot enter " + path + ": " + std::strerror(errno));
            return std::nullopt;
        }
        // Said once for each directory, since later files find it in m_made and do not get here.
        if (path != wanted) {
            m_note(wanted + " is there and is not a directory; the directory is made as " + path);
        }
        at = {path, std::move(folder)};
        m_made[key] = at;
    }
    return at;
}

Copied TreeWriter::Write(const TreeFile& file, const Copy& copy, std::string& outputPath) {
    // Cleared first, so the caller sees an empty path whenever no output was made.
    outputPath.clear();
    Copied failed;
    // Prepared for the early returns below, so that a file that was not copied still reports why
    // and how large its entry is.
    failed.report.stop = fat12::CopyReport::Stop::CannotCreate;
    failed.report.entrySize = file.entry.size;
    const std::optional<Made> directory = MakeDirectories(file.directories);
    if (!directory) {
        return failed;
    }
    const sys::Folder& folder = *directory->folder;
    const auto isDriveAFile = [&](const std::string& name) {
        return m_driveA.IsOwnFile(folder.PathOf(name));
    };
    CString bare;
    std::string path;
    for (int n = 1; n <= kMaxAlternatives && bare.empty(); ++n) {
        const CString candidate = n == 1 ? file.name : Alternative(file.name, n);
        const std::string name = OutputFileName(candidate);
        const std::string candidatePath = Joined(directory->path, name);
        // The path catches a name already used in this run, and the id catches the same file
        // reached under another spelling. A plain file from before the run does not count as taken
        // here and is left to the copy to deal with.
        const std::optional<sys::Folder::FileId> id = folder.IdOf(name);
        const sys::Kind kind = folder.KindOf(name);
        const bool notPlain =
            kind == sys::Kind::Folder || kind == sys::Kind::BlockDevice || kind == sys::Kind::Other;
        const bool taken = m_madeFiles.count(candidatePath) != 0 ||
                           (id && m_madeIds.count(*id) != 0) || isDriveAFile(name) || notPlain;
        if (!taken) {
            bare = candidate;
            path = candidatePath;
        }
    }
    if (bare.empty()) {
        m_note("no free name for " + Joined(directory->path, OutputFileName(file.name)));
        return failed;
    }
    if (bare != file.name) {
        const std::string wanted = OutputFileName(file.name);
        // Asks again about the wanted name, because the loop keeps no record of which test turned
        // it down.
        m_note(Joined(directory->path, wanted) +
               (isDriveAFile(wanted)
                    ? std::string(" is drive A:'s own file")
                    : std::string(" was already made in this run or is not a plain file")) +
               "; this file is saved as " + path);
    }
    Copied copied = copy(bare, directory->folder);
    // A copy that stopped before this point reserves nothing, so a later file may still use the
    // name.
    if (copied.report.stop == fat12::CopyReport::Stop::Copied) {
        // Where the output was kept beside a file from before the run, that file keeps the name
        // for the rest of the run, as the note said it stays; the kept output is one of the
        // run's files as much as any, and no later file takes its name either.
        const std::string made = OutputFileName(bare);
        const std::string& kept = copied.report.keptAs;
        for (const std::string& name : kept.empty() ? std::vector{made} : std::vector{made, kept}) {
            m_madeFiles.insert(Joined(directory->path, name));
            // Looked up after the copy, because the output may have replaced the file whose id was
            // seen in the loop.
            if (const auto id = folder.IdOf(name)) {
                m_madeIds.insert(*id);
            }
        }
        outputPath = kept.empty() ? path : Joined(directory->path, kept);
    }
    return copied;
}

}  // namespace cli
