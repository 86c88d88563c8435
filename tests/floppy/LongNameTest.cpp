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

// A name with a letter that Windows-1252 lacks: on POSIX its own UTF-8, which the program's text
// keeps as it is; on Windows, whose text is the ANSI code page, that letter as "_". A surrogate
// without its pair is "_" everywhere, and alone leaves the name Windows-1252.
TEST(LongName, ACharacterOutsideWindows1252KeepsItsNameInUtf8WhereTheSystemTakesIt) {
    auto parts = Fat12Builder::LongNameEntries("ab", "AB      TXT");
    // "a" becomes U+0416 (Zhe), "b" U+00E9 (e acute), which Windows-1252 has.
    parts[0][1] = 0x16;
    parts[0][2] = 0x04;
    parts[0][3] = 0xE9;
    parts[0][4] = 0x00;
#ifdef _WIN32
    EXPECT_EQ(Collect(parts, ShortEntry("AB      TXT")), "_\xE9");
#else
    EXPECT_EQ(Collect(parts, ShortEntry("AB      TXT")), "\xD0\x96\xC3\xA9");
    EXPECT_TRUE(fat12::NamesLongName("\xD0\xB6\xC3\x89", u"\u0416\u00E9"));  // in lower case
#endif
    EXPECT_EQ(fat12::LongNameBytes(u"\xD800\u00E9"), "_\xE9");
    EXPECT_TRUE(fat12::NamesLongName("_\xC9", u"\xD800\u00E9"));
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

// A deleted file's long-name entries, as deleting leaves them: the deleted mark over each part's
// order and over the 8.3 name's first byte. What a deleted-name collector gives the entry.
std::optional<CString> CollectDeleted(std::vector<std::array<std::uint8_t, 32>> parts,
                                      std::string name11) {
    fat12::DeletedLongNameCollector collector;
    for (auto& part : parts) {
        part[0] = DirEntry::kDeleted;
        collector.Feed(Entry(part));
    }
    name11[0] = static_cast<char>(DirEntry::kDeleted);
    const DirEntry shortEntry = ShortEntry(name11);
    collector.Feed(shortEntry);
    return collector.NameFor(shortEntry);
}

TEST(DeletedLongName, AMarkedRunNamesTheDeletedEntryFirstLetterIncluded) {
    const struct {
        std::string name;
        std::string alias;
    } cases[] = {
        {"Deleted Long Name.bin", "DELETE~1BIN"},
        {"a.txt", "A       TXT"},
        // Two whole parts and no end: taken since it ends in the alias's extension.
        {"Abcdefghijklmnopqrstu.jpeg", "ABCDEF~1JPE"},
        {"_under.txt", "_UNDER~1TXT"},
        // As aliases are made: leading dots left out, a sign names may not hold as "_", the
        // extension from the last dot part, without its spaces.
        {".bashrc", "BASHRC~1   "},
        {"+plus.txt", "_PLUS~1 TXT"},
        {"My File.tar.g z", "MYFILE~1GZ "},
        {"\xE9t\xE9.txt", "\x82T\x82     TXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollectDeleted(Fat12Builder::LongNameEntries(c.name, c.alias), c.alias), c.name)
            << c.name;
    }
}

TEST(DeletedLongName, ARunThatCannotBeTheEntrysNamesNothing) {
    const auto parts = Fat12Builder::LongNameEntries("Deleted Long Name.bin", "DELETE~1BIN");
    // The farthest part, the end of the name, taken by an entry made since.
    EXPECT_EQ(CollectDeleted({parts[1]}, "DELETE~1BIN"), std::nullopt);
    // The checksum gives the first byte X, which an alias of "Deleted..." cannot begin with.
    EXPECT_EQ(CollectDeleted(Fat12Builder::LongNameEntries("Deleted Long Name.bin", "XELETE~1BIN"),
                             "XELETE~1BIN"),
              std::nullopt);
    // A name whose first character is no letter or digit still gives the alias its first byte,
    // and its extension gives the alias's: a checksum fits some first byte whatever the name.
    for (const char* alias : {"XSECRE~1TXT", "_SECRE~1BIN", "_SECRE~1TX "}) {
        EXPECT_EQ(CollectDeleted(Fat12Builder::LongNameEntries("_secret.txt", alias), alias),
                  std::nullopt)
            << alias;
    }
    EXPECT_EQ(
        CollectDeleted(Fat12Builder::LongNameEntries("Makefile", "MAKEFI~1TXT"), "MAKEFI~1TXT"),
        std::nullopt);
    // Parts of two names, told apart by their checksums: only the nearer one's part is left,
    // which ends the name but not at its start.
    EXPECT_EQ(
        CollectDeleted(
            {Fat12Builder::LongNameEntries("Other long name.txt", "OTHERL~1TXT")[0], parts[1]},
            "DELETE~1BIN"),
        std::nullopt);
    // A part whose end is not in the last part read.
    auto broken = parts;
    broken[1][1] = 0;
    broken[1][2] = 0;
    EXPECT_EQ(CollectDeleted(broken, "DELETE~1BIN"), std::nullopt);
    // Live parts, and an entry between the run and the deleted entry.
    fat12::DeletedLongNameCollector collector;
    for (const auto& part : parts) {
        collector.Feed(Entry(part));
    }
    const DirEntry deleted = ShortEntry(
        "\xE5"
        "ELETE~1BIN");
    collector.Feed(deleted);
    EXPECT_EQ(collector.NameFor(deleted), std::nullopt);
    for (auto part : parts) {
        part[0] = DirEntry::kDeleted;
        collector.Feed(Entry(part));
    }
    collector.Feed(ShortEntry("BETWEEN TXT"));
    collector.Feed(deleted);
    EXPECT_EQ(collector.NameFor(deleted), std::nullopt);
}

}  // namespace
