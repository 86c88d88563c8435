#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include "floppy/Fat12.h"
#include "tests/support/DiskCodePage.h"

namespace {

struct ByteCase {
    const char* name;
    int codePage;
    unsigned char disk;
    unsigned char shown;
};

void PrintTo(const ByteCase& c, std::ostream* out) {
    *out << c.name;
}

class DiskCodePage : public testing::TestWithParam<ByteCase> {};

TEST_P(DiskCodePage, ConvertsEachByteToTheProgramsText) {
    const ByteCase& c = GetParam();
    ASSERT_TRUE(sys::CodePageKnown(c.codePage));
    const ScopedDiskCodePage chosen(c.codePage);
    EXPECT_EQ(sys::DiskCodePage(), c.codePage);
    EXPECT_EQ(sys::FromDiskCodePage(c.disk), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DiskCodePage,
    testing::Values(ByteCase{"AsciiStays437", 437, 'A', 'A'},
                    ByteCase{"UUmlaut437", 437, 0x9A, 0xDC}, ByteCase{"EAcute437", 437, 0x82, 0xE9},
                    // A box-drawing character, which Windows-1252 lacks.
                    ByteCase{"BoxIsUnderscore437", 437, 0xC9, '_'},
                    ByteCase{"UUmlaut850", 850, 0x9A, 0xDC}, ByteCase{"AAcute850", 850, 0xB5, 0xC1},
                    ByteCase{"AAcute852", 852, 0xB5, 0xC1},
                    ByteCase{"CyrillicIsUnderscore866", 866, 0x80, '_'},
                    // The program's own code page keeps even the bytes it leaves undefined.
                    ByteCase{"UndefinedStays1252", 1252, 0x81, 0x81},
                    ByteCase{"SCaron1252", 1252, 0x9A, 0x9A}),
    [](const testing::TestParamInfo<ByteCase>& info) { return info.param.name; });

TEST(DiskCodePageChoice, IsCodePage437UntilChosenAndKeepsItForAnUnknownOne) {
    EXPECT_EQ(sys::DiskCodePage(), 437);
    EXPECT_FALSE(sys::CodePageKnown(999));
    EXPECT_FALSE(sys::CodePageKnown(-1));
    EXPECT_FALSE(sys::UseDiskCodePage(999));
    EXPECT_EQ(sys::DiskCodePage(), 437);
    EXPECT_EQ(sys::FromDiskCodePage(0x9A), 0xDC);
}

TEST(DiskCodePageNames, KeepTheDeletedMarkWhereverItStands) {
    // 0xE5 is a Greek sigma in code page 437; in a name it is the deleted mark.
    const std::array<BYTE, 32> bytes{0xE5, 'A', 0xE5, 0x9A, ' ', ' ', ' ', ' ', 'T', 'X', 0x82};
    const fat12::DirEntry entry = fat12::DirEntry::Read(bytes.data());
    EXPECT_EQ(entry.Name(),
              "\xE5"
              "A\xE5\xDC    ");
    EXPECT_EQ(entry.Extension(), "TX\xE9");
    // The checksum's bytes stay as the disk holds them.
    EXPECT_EQ(entry.name[3], 0x9A);
}

}  // namespace
