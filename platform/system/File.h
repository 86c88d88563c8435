#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The few calls on files by descriptor that differ between systems, for drive A:, the bad-sector
// map and every file the program reads; defined in File_<system>.cpp. Paths are as the system
// spells them. Every descriptor is in binary mode and is not inherited by programs started later.
namespace sys {

enum OpenFlags : unsigned {
    kRead = 0x0,
    kWrite = 0x1,
    kReadWrite = 0x2,
    kNoWait = 0x8,     // a FIFO named by the path cannot hold the open up
    kNoFollow = 0x10,  // a symbolic link at the name is refused, not followed
};

// Opens path; -1 (errno set) when it cannot be opened.
int Open(const std::string& path, unsigned flags);
// Opens path for transfers of whole sectors: a block device with direct I/O, so that the page
// cache cannot hide one bad sector behind its readable neighbours. -1 on failure.
int OpenForSectors(const std::string& path, unsigned flags);
// False (errno set) when the close reported an error; the descriptor is closed either way.
bool Close(int fd);

// One read or write of up to bytes, at the file's position or at offset; the count moved (0 at
// the end of the file) or -1 (errno set). An interrupted call is made again.
std::ptrdiff_t Read(int fd, void* buffer, std::size_t bytes);
std::ptrdiff_t Write(int fd, const void* buffer, std::size_t bytes);
std::ptrdiff_t ReadAt(int fd, void* buffer, std::size_t bytes, std::uint64_t offset);
std::ptrdiff_t WriteAt(int fd, const void* buffer, std::size_t bytes, std::uint64_t offset);
// Moves the file's position to offset from its start; the new position, or -1 (errno set).
std::int64_t SeekTo(int fd, std::uint64_t offset);
// The file's size in bytes, or -1 (errno set).
std::int64_t SizeOf(int fd);

// Makes what was written reach the device, with the file's size and times; a file that cannot be
// flushed at all counts as flushed. False (errno set) when the device reported a failure.
bool Flush(int fd);
// Makes what was written reach the device, the data alone (a device's sectors).
bool FlushData(int fd);

// What is there: nothing, something that could not be looked at (errno set), a plain file, a
// folder, a block device, or anything else (a character device, a FIFO, a link looked at itself).
enum class Kind { Missing, Unknown, File, Folder, BlockDevice, Other };
Kind KindOf(int fd);
enum class Links { Followed, Own };
Kind KindAt(const std::string& path, Links links);

// What tells a file or a device apart from any other, for as long as it is the same one: the
// device and the file's number on it (on Windows the volume's serial number and the file index),
// its size, and for a block device its major and minor numbers and the system's count of the
// disks it has held (a new medium, a loop device pointed at another file), where it keeps one.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::uint64_t blockDevice = 0;
    std::string diskSequence;
    bool operator==(const Identity&) const = default;
};
// The identity of what fd is open on; false (errno set) when the system cannot tell it.
bool IdentityOf(int fd, Identity& identity);
// The device and file number of the name path itself, a link looked at itself (its size and the
// rest stay 0); false (errno set) when nothing is there.
bool IdentityAt(const std::string& path, Identity& identity);

// True when path is known not to name a plain file before it is opened: only where opening it
// could not tell (the Windows runtime refuses to open a folder at all).
bool NotPlainBeforeOpen(const std::string& path);

}  // namespace sys
