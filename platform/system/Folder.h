#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system/File.h"

// The few calls on folders and names that differ between systems; defined in
// Folder_<system>.cpp. Paths and names are as the system spells them.
namespace sys {

// The characters that end a folder's name in a path.
#ifdef _WIN32
inline constexpr std::string_view kSeparators = "/\\";
#else
inline constexpr std::string_view kSeparators = "/";
#endif

// The current folder; empty when the system cannot tell it.
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);

// Makes what was written to the files of the current directory's file system reach the device,
// where the system can flush a whole file system; false (errno set) when that fails.
bool FlushFileSystemOfCurrentDirectory();

// A folder held open, and the calls on names inside it. On POSIX it is a descriptor, so that a
// folder renamed, or swapped for a link, after it was reached cannot move what is made in it;
// on Windows, its full path. A failed call leaves errno set.
class Folder {
public:
    // The current folder.
    static std::unique_ptr<Folder> Current();
    // The folder that path names, links followed as in any path.
    static std::unique_ptr<Folder> Open(const std::string& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The folder name inside this one, never reached through a link.
    std::unique_ptr<Folder> Enter(const std::string& name) const;
    // Makes the folder name; true too when a folder (not a link to one) is there already. errno
    // is EEXIST when something else holds the name.
    bool Make(const std::string& name) const;
    // What name holds, a link looked at itself.
    Kind KindOf(const std::string& name) const;
    // Which file name leads to, as the system tells files apart (device and inode; volume and
    // file index); none when nothing is there. Two names lead to one file where the system takes
    // them so: names that differ only in case on Windows or on a FAT or NTFS volume, a long name
    // and its 8.3 alias.
    using FileId = std::pair<std::uint64_t, std::uint64_t>;
    std::optional<FileId> IdOf(const std::string& name) const;
    // A path to name, for what takes only paths: relative to the current folder when this one was
    // reached from it.
    std::string PathOf(const std::string& name) const;

    // Makes a new file under name, whose closing "XXXXXX" becomes what makes the name unique,
    // open for writing with the permissions that a file made by name would get. Its descriptor,
    // or -1 with nothing left behind.
    int MakeUniqueFile(std::string& name) const;
    // Gives the file from the name to, replacing a plain file there.
    bool MoveOver(const std::string& from, const std::string& to) const;
    // Gives the file from the name to, which nothing may hold: errno is EEXIST when something
    // does, and it stays as it was.
    bool MoveNew(const std::string& from, const std::string& to) const;
    bool Remove(const std::string& name) const;
    // Gives the file name the time of last change seconds after 1970-01-01 00:00 UTC, the name
    // itself looked at when it is a link.
    bool SetModified(const std::string& name, std::int64_t seconds) const;

private:
    Folder(int fd, std::string path);

    int m_fd;            // POSIX: the folder's descriptor
    std::string m_path;  // as it was reached; empty: the current folder
};

}  // namespace sys
