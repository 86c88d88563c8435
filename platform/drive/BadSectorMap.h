#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/drive/Drive.h"

// GNU ddrescue's mapfile as a map of the floppy's bad sectors.
namespace drive {

struct BadSectorMap {
    // True when the map was read; otherwise error says why, naming the file (and the line).
    bool ok = false;
    std::string error;
    // The linear sectors of the disk (0 to 2,879 on a 1.44 MB one) that are unreadable: those
    // overlapping an area whose status is not "+", and those the map does not cover (ddrescue
    // counts them as not tried).
    std::set<std::uint32_t> unreadable;
    // Of each sector of the disk: kRead where only "+" areas overlap it, kUnreadable where a "-"
    // area does, kNotTried otherwise (another status, or no area).
    std::string states;
    // The end of the furthest area, in bytes: the size of the disk the map was made of.
    std::uint64_t extent = 0;
};

// The states of a sector in a map of the disk.
constexpr char kRead = '+';
constexpr char kUnreadable = '-';
constexpr char kNotTried = '?';

// Parses a mapfile's text for a disk of that many sectors; name is the file's name for the error
// text.
BadSectorMap ParseBadSectorMap(const std::string& text, const std::string& name,
                               std::uint32_t sectors = kSectors);
// The largest mapfile read. A map of a 1.44 MB floppy whose status changes at every one of its
// 2,880 sectors has 2,880 lines of about 30 bytes, under 100 KB; 1 MiB leaves room for comments
// and wide numbers, and keeps a map that never ends (a device, a huge file) from filling memory.
constexpr std::size_t kMaxMapBytes = 1024 * 1024;

// Reads and parses the mapfile at path, which must be a regular file of at most kMaxMapBytes.
BadSectorMap ReadBadSectorMap(const std::string& path, std::uint32_t sectors = kSectors);

// The mapfile of a finished pass over a whole disk of that many sectors: "+" for the sectors read,
// "-" for the unreadable ones (linear numbers; those beyond the disk are left out), adjacent
// sectors of one status as one area. creator names the program in the first comment.
std::string FormatBadSectorMap(const std::set<std::uint32_t>& unreadable, std::uint32_t sectors,
                               const std::string& creator);

// The mapfile of a pass in progress: states holds kRead, kUnreadable or kNotTried for each
// sector of the disk; the status line stands at the first sector not tried (finished, "+", when
// there is none).
std::string FormatSectorStates(const std::string& states, const std::string& creator);

}  // namespace drive
