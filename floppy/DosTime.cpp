/*
 * Turns the raw time, date and attribute bytes of a directory entry into values and text.
 * ModifiedTime cuts the fields out of their bits and refuses those that name no real moment, so
 * IsoText gets either a checked time or none.
 */
#include "floppy/DosTime.h"

#include <cstdio>

namespace fat12 {
namespace {

int Word(const DirEntry& entry, int at) {
    return entry.bytes[static_cast<std::size_t>(at)] |
           (entry.bytes[static_cast<std::size_t>(at) + 1] << 8);
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DosTime> ModifiedTime(const DirEntry& entry) {
    const int time = Word(entry, 22);
    const int date = Word(entry, 24);
    // Date 0x1CB1 splits into 14, 5 and 17, which is 1994-05-17.
    const DosTime at{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                     time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2};
    // The month is tested before DaysIn indexes its table with it, so 0 or 13 to 15 never gets
    // there. Seconds can come out as 60 or 62, from a stored 30 or 31.
    if (at.month < 1 || at.month > 12 || at.day < 1 || at.day > DaysIn(at.year, at.month) ||
        at.hour > 23 || at.minute > 59 || at.second > 59) {
        return std::nullopt;
    }
    return at;
}

CString IsoText(const std::optional<DosTime>& time) {
    if (!time) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time->year, time->month,
                  time->day, time->hour, time->minute, time->second);
    return text;
}

CString AttributeLetters(BYTE attribute) {
    constexpr char kLetters[] = "RHSVDA";
    CString letters;
    for (int bit = 0; bit < 6; ++bit) {
        letters += (attribute & (1 << bit)) != 0 ? kLetters[bit] : '-';
    }
    return letters;
}

}  // namespace fat12
