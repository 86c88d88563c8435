/*
 * Turns packed DOS times into ISO text and attribute bytes into letters, and compares both with
 * fixed strings. Each time case goes through the whole path: two 16-bit words are put into a
 * zeroed 32-byte entry, read by DirEntry and formatted. Words that name no real date or time must
 * give "-".
 */
#include "floppy/DosTime.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct TimeCase {
    const char* name;
    int time;  // the entry's two words as DOS writes them
    int date;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimeCase.
void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.name;
}

class DosTimeOfEntry : public testing::TestWithParam<TimeCase> {};

TEST_P(DosTimeOfEntry, IsReadFromBytes22To25) {
    std::array<BYTE, 32> bytes{};
    // The words are stored low byte first.
    bytes[22] = static_cast<BYTE>(GetParam().time);
    bytes[23] = static_cast<BYTE>(GetParam().time >> 8);
    bytes[24] = static_cast<BYTE>(GetParam().date);
    bytes[25] = static_cast<BYTE>(GetParam().date >> 8);
    const fat12::DirEntry entry = fat12::DirEntry::Read(bytes.data());
    EXPECT_EQ(fat12::IsoText(fat12::ModifiedTime(entry)), GetParam().text);
}

// The first case packs 13:45 and 15 two-second units, hence 30 seconds, and year 14 counted from
// 1980, hence 1994. Second60 holds 30 units, which would be 60 seconds.
INSTANTIATE_TEST_SUITE_P(
    Words, DosTimeOfEntry,
    testing::Values(TimeCase{"Ordinary", (13 << 11) | (45 << 5) | 15, (14 << 9) | (5 << 5) | 17,
                             "1994-05-17T13:45:30"},
                    TimeCase{"FirstDay", 0, (0 << 9) | (1 << 5) | 1, "1980-01-01T00:00:00"},
                    TimeCase{"LastDay", (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31,
                             "2107-12-31T23:59:58"},
                    TimeCase{"LeapDay", 0, (16 << 9) | (2 << 5) | 29, "1996-02-29T00:00:00"},
                    TimeCase{"NoDate", 0, 0, "-"},
                    TimeCase{"NoLeapDay", 0, (15 << 9) | (2 << 5) | 29, "-"},
                    TimeCase{"MonthThirteen", 0, (15 << 9) | (13 << 5) | 1, "-"},
                    TimeCase{"Hour24", 24 << 11, (15 << 9) | (1 << 5) | 1, "-"},
                    TimeCase{"Minute60", 60 << 5, (15 << 9) | (1 << 5) | 1, "-"},
                    TimeCase{"Second60", 30, (15 << 9) | (1 << 5) | 1, "-"}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

// 0x27 is 0x01 + 0x02 + 0x04 + 0x20, so R, H, S and A appear and the two unset places keep their
// dashes.
TEST(AttributeLetters, StandInAFixedOrder) {
    EXPECT_EQ(fat12::AttributeLetters(0x00), "------");
    EXPECT_EQ(fat12::AttributeLetters(0x20), "-----A");
    EXPECT_EQ(fat12::AttributeLetters(0x10), "----D-");
    EXPECT_EQ(fat12::AttributeLetters(0x27), "RHS--A");
    EXPECT_EQ(fat12::AttributeLetters(0x08), "---V--");
    // The two bits above archive name no attribute.
    EXPECT_EQ(fat12::AttributeLetters(0xFF), "RHSVDA");
}

}  // namespace
