#pragma once

#include <optional>

#include "floppy/Fat12.h"
#include "platform/Types.h"

// The time of an entry's last change as DOS stores it: local time, to two seconds, in the
// 16-bit time (bytes 22-23: hour << 11 | minute << 5 | second / 2) and date (bytes 24-25:
// (year - 1980) << 9 | month << 5 | day) of the entry.
namespace fat12 {

struct DosTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    bool operator==(const DosTime&) const = default;
};

// None when the entry holds no date (0) or one that names no day or time.
std::optional<DosTime> ModifiedTime(const DirEntry& entry);

// "1994-05-17T13:45:30"; "-" for none.
CString IsoText(const std::optional<DosTime>& time);

// The attributes as letters in a fixed order, "-" for each that is not set: read-only, hidden,
// system, volume label, directory, archive ("----DA" for a directory with its archive bit).
CString AttributeLetters(BYTE attribute);

}  // namespace fat12
