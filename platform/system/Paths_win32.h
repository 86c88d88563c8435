#pragma once

#include <windows.h>

#include <sys/stat.h>
#include <string>

// The system's calls on a path, for paths of any length. A path that fits the ANSI calls' limit
// (MAX_PATH, less room for a name in a folder) goes to them as it is, on every system from
// Windows 95 on; a longer one goes to the wide calls as its full path behind "\\?\", which they
// follow past MAX_PATH (Windows NT; on Windows 9x the wide calls fail, as the path would). The
// system's error is kept where each call leaves it.
namespace sys::paths {

DWORD Attributes(const std::string& path);
HANDLE OpenHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags);
int Open(const std::string& path, int how, int mode = 0);
int MakeFolder(const std::string& path);
int Stat(const std::string& path, struct _stat64* st);
BOOL Move(const std::string& from, const std::string& to, DWORD flags);
BOOL Delete(const std::string& path);
// The current directory, however long; empty (errno set) when it cannot be read.
std::string CurrentDirectory();
// Makes path the current directory; false (errno set) when it cannot be. A folder whose path is
// longer than the system lets a current directory be (MAX_PATH unless the system is set to take
// long paths) becomes current by its short 8.3 path, where the volume keeps short names.
bool ChangeDirectory(const std::string& path);

// The system's error of the call that just failed, as the C runtime's errno names it.
int ErrnoOfLastError();

}  // namespace sys::paths
