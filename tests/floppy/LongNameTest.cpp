#include "floppy/LongName.h"

#include <gtest/gtest.h>

#include "floppy/CopyReport.h"
#include "tools/Fat12Builder.h"

namespace {

using fat12::DirEntry;
using fat12::LongNameCollector;

DirEntry Entry(const std::array<std::uint8_t, 32>& bytes) {
    return DirEntry::Read(bytes.data());
}

DirEntry ShortEntry(const std::string& name11) {
    std::array<std::uint8_t, 32> bytes{};
    std::copy(name11.begin(), name11.end(), bytes.begin());
    bytes[11] = 0x20;
    return Entry(bytes);
}

// Feeds the long-name entries and then the short one; the name the collector gives it.
std::optional<CString> Collect(const std::vector<std::array<std::uint8_t, 32>>& parts,
                               const DirEntry& shortEntry) {
    LongNameCollector collector;
    for (const auto& part : parts) {
        collector.Feed(Entry(part));
    }
    collector.Feed(shortEntry);
    return collector.NameFor(shortEntry);
}

TEST(LongName, ChecksumOfTheElevenNameBytes) {
    // Each step rotates the sum right by one bit and adds the next byte.
    EXPECT_EQ(fat12::ShortNameChecksum(ShortEntry("README  TXT")), 0x73);
    EXPECT_EQ(fat12::ShortNameChecksum(ShortEntry("A          ")), 0x80);
}

TEST(LongName, AWholeRunWithItsChecksumNamesTheEntry) {
    for (const std::string& name : std::vector<std::string>{
             "a.txt", "Exactly 13 ch", "A name over two parts.jpeg", std::string(40, 'x')}) {
        const auto parts = Fat12Builder::LongNameEntries(name, "NAME~1  TXT");
        EXPECT_EQ(Collect(parts, ShortEntry("NAME~1  TXT")), name) << name;
    }
}

TEST(LongName, ABrokenOrForeignRunNamesNothing) {
    const auto parts = Fat12Builder::LongNameEntries("A name over two parts.jpeg", "NAME~1  JPE");
    // Another entry's checksum.
    EXPECT_EQ(Collect(parts, ShortEntry("OTHER   JPE")), std::nullopt);
    // A part missing: the first, or the last.
    EXPECT_EQ(Collect({parts[1]}, ShortEntry("NAME~1  JPE")), std::nullopt);
    EXPECT_EQ(Collect({parts[0]}, ShortEntry("NAME~1  JPE")), std::nullopt);
    // Parts out of order.
    EXPECT_EQ(Collect({parts[1], parts[0]}, ShortEntry("NAME~1  JPE")), std::nullopt);
    // A deleted part.
    auto deleted = parts;
    deleted[0][0] = DirEntry::kDeleted;
    EXPECT_EQ(Collect(deleted, ShortEntry("NAME~1  JPE")), std::nullopt);
    // An entry between the run and the short entry.
    LongNameCollector collector;
    for (const auto& part : parts) {
        collector.Feed(Entry(part));
    }
    collector.Feed(ShortEntry("BETWEEN TXT"));
    collector.Feed(ShortEntry("NAME~1  JPE"));
    EXPECT_EQ(collector.NameFor(ShortEntry("NAME~1  JPE")), std::nullopt);
}

TEST(LongName, ACharacterOutsideWindows1252BecomesAnUnderscore) {
    auto parts = Fat12Builder::LongNameEntries("ab", "AB      TXT");
    // "a" becomes U+0416 (Zhe), "b" U+00E9 (e acute), which Windows-1252 has.
    parts[0][1] = 0x16;
    parts[0][2] = 0x04;
    parts[0][3] = 0xE9;
    parts[0][4] = 0x00;
    EXPECT_EQ(Collect(parts, ShortEntry("AB      TXT")), "_\xE9");
}

TEST(TrimmedNames, WithoutFillingSpaces) {
    EXPECT_EQ(fat12::TrimmedName("LETTER  .TXT"), "LETTER.TXT");
    EXPECT_EQ(fat12::TrimmedName("README  .   "), "README");
    EXPECT_EQ(fat12::TrimmedName("MYFILE.TAR.GZ"), "MYFILE.TAR.GZ");
    EXPECT_EQ(fat12::TrimmedName("A B     .T X"), "A B.T X");
    EXPECT_EQ(fat12::TrimmedName("        .   "), "");
    EXPECT_EQ(fat12::TrimmedPath("DOCS    \\DEEP    \\NOTE    .TXT"), "DOCS\\DEEP\\NOTE.TXT");
    EXPECT_EQ(fat12::TrimmedPath("\\A.TXT"), "\\A.TXT");
}

}  // namespace
