#pragma once

#include <optional>
#include <string>
#include <string_view>

// The few calls on folders and names that differ between systems; defined in
// Folder_<system>.cpp. Paths are as the system spells them.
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

// The name whose file a new file made for path replaces, or none when what path names is
// written in place instead (something that is neither a file nor a folder, on POSIX).
std::optional<std::string> ReplacedName(const std::string& path);
// Makes a new file under name, whose closing "XXXXXX" becomes what makes the name unique, open
// for writing with the permissions that a file made by name would get. Its descriptor, or -1
// (errno set) with nothing left behind.
int MakeUniqueFile(std::string& name);
// Gives the file from the name to, replacing a plain file there; false (errno set) on failure.
bool MoveOver(const std::string& from, const std::string& to);

// Makes what was written to the files of the current directory's file system reach the device,
// where the system can flush a whole file system; false (errno set) when that fails.
bool FlushFileSystemOfCurrentDirectory();

}  // namespace sys
