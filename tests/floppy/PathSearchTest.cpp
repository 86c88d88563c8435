/*
 * Follows typed paths through FAT12 disks and checks which directory entry a search ends at, and
 * how it says why it ended without one. The first tests take the pieces by themselves: a component
 * turned into its eleven bytes, and those bytes sought in one sector. The others build a disk with
 * Fat12Builder, hand its image to a SimulatedDrive and search it through a CSectorAccess with
 * FindByPath. The disk has to be complete before its image is taken. Files differ in size, so the
 * size of the entry found tells which file it was.
 */
#include "floppy/PathSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tools/Fat12Builder.h"

namespace {

using fat12::NameMark;
using Result = fat12::PathSearch::Result;
using namespace std::string_literals;

// The sought form is eight name bytes and three extension bytes, both filled up with spaces and
// without the dot. Empty parts between dots are passed over and parts after the second dropped:
// "AB..C" gives AB and C, "MYFILE.TAR.GZ" gives MYFILE and TAR. A component without a dot is cut
// to eight characters, so "LONGDIRECTORY" becomes LONGDIRE, while one with an extension is refused
// when its name is too long, as the nine letters of "LONGNAMES.TXT" are.
TEST(PathSearch, ComponentsBecomeElevenBytes) {
    struct Case {
        const char* component;
        // Holds no value where the component cannot be put into 8.3 form.
        std::optional<CString> sought;
    };
    const Case cases[] = {
        {"MYFILE.EXT", "MYFILE  EXT"},
        {"AB.C", "AB      C  "},
        {"AB..C", "AB      C  "},
        {"MYFILE.TAR.GZ", "MYFILE  TAR"},
        {"LONGDIRECTORY", "LONGDIRE   "},
        {"DIR1", "DIR1       "},
        {"LONGNAMES.TXT", std::nullopt},
        {"MYFILE.TEXT", std::nullopt},
        {".EXT", std::nullopt},
        {"MYFILE.", "MYFILE     "},
        {"MYFILE..", "MYFILE     "},
        {"..", std::nullopt},
        {".", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fat12::SoughtName(c.component), c.sought) << c.component;
    }
}

// The match is made on bytes, not on entries: a hit that starts inside an entry is taken as long
// as no entry starts with the name.
TEST(PathSearch, AWholeEntryIsPreferredAndOtherwiseTheFirstByteOffsetIsTaken) {
    CSectorBuffer directory(1);
    BYTE* bytes = directory.Data();
    const CString sought = "B       TXT";
    // Offset 5 is no multiple of the 32 bytes of an entry, so this copy starts in the middle of
    // the first one.
    std::copy(sought.begin(), sought.end(), bytes + 5);
    EXPECT_EQ(fat12::FindEntry(directory, sought), std::optional<std::size_t>(5));
    // Offset 64 is 2 × 32, the start of the third entry. The copy at 5 is still there and comes
    // first, so the answer 64 shows that a whole entry wins over an earlier loose match.
    std::copy(sought.begin(), sought.end(), bytes + 64);
    EXPECT_EQ(fat12::FindEntry(directory, sought), std::optional<std::size_t>(64));
    EXPECT_EQ(fat12::FindEntry(directory, "C       TXT"), std::nullopt);
}

// A directory is searched along its clusters: a file in its third is found; past a link that
// the FAT breaks it is not, and the search says that the directory was cut short.
TEST(PathSearch, ADirectoryIsSearchedAlongItsClusters) {
    for (const bool broken : {false, true}) {
        Fat12Builder disk;
        auto big = disk.AddDirectory("BIG");
        // A sector of 512 bytes holds 16 entries and a cluster of this disk is one sector. At
        // least 39 entries stand before F39.TXT, and 39 / 16 is 2, so it lies in the third
        // cluster.
        for (int i = 0; i < 40; ++i) {
            disk.AddFile(big, "F" + std::to_string(i) + ".TXT", Bytes(1));
        }
        // The chain gets fixed numbers so that the link to break can be named below.
        big.Clusters({300, 301, 302});
        if (broken) {
            // Zero marks a free cluster in a FAT, so it cannot lead on from 301. Cluster 302,
            // where F39.TXT stands, is then out of reach.
            disk.SetFatEntry(301, 0);
        }
        drive::SimulatedDrive drive(disk.Image());
        CSectorAccess access(drive, AfxUnownedBoxes());

        // The path is typed in small letters although the entries are in capitals: the case of a
        // typed name does not matter.
        const fat12::PathSearch found =
            fat12::FindByPath(access, "big\\f39.txt", NameMark::AsWritten);

        // NotFound alone would not tell a file that is missing from one in the lost part of the
        // directory; directoryCut makes that difference.
        EXPECT_EQ(found.result, broken ? Result::NotFound : Result::Found) << broken;
        EXPECT_EQ(found.directoryCut, broken) << broken;
    }
}

// A disk with a deleted and a live file in the root and a deleted one in a directory, enough to
// tell where the deleted mark is put in for a typed first letter.
class PathSearchOnDisk : public testing::Test {
protected:
    PathSearchOnDisk() {
        m_disk.AddFile("REPORT.TXT", Bytes(100)).Deleted();
        m_disk.AddFile("LIVE.TXT", Bytes(200));
        auto dir = m_disk.AddDirectory("DIR1");
        m_disk.AddFile(dir, "NOTES.TXT", Bytes(300)).Deleted();
    }

    // Every search gets a drive of its own, so the log holds the events of that search alone and
    // m_reads starts from zero again.
    fat12::PathSearch Find(const CString& path, NameMark mark) {
        drive::SimulatedDrive drive(m_disk.Image());
        CSectorAccess access(drive, AfxUnownedBoxes());
        fat12::PathSearch found = fat12::FindByPath(access, path, mark);
        // The channel is opened once for a whole run of sectors, so this counts the read calls and
        // not the sectors they moved.
        m_reads = static_cast<int>(std::count_if(
            drive.Log().begin(), drive.Log().end(),
            [](const auto& e) { return e.event == drive::SimulatedDrive::Event::OpenPerSector; }));
        return found;
    }

    Fat12Builder m_disk;
    int m_reads = 0;
};

// With DeletedAtHead the first character of the name gives way to the mark 0xE5, but only for a
// name typed without any backslash. A leading backslash or a directory before the name turns that
// off. The mark then excludes live files: "live.txt" is sought with 0xE5 for its L and is not
// found.
TEST_F(PathSearchOnDisk, TheDeletedMarkStandsForTheFirstCharacterOfARootFileTypedAlone) {
    // The mark is typed here as the entry holds it, and the filling spaces too, so this path finds
    // its file with either NameMark.
    const CString deletedNotes = "DIR1    \\\xE5OTES   .TXT";
    struct Case {
        CString path;
        NameMark mark;
        Result result;
        std::uint32_t size;
        // The name as the search reports it. The disk has lost the first letter of REPORT.TXT, so
        // the R can come from the typed path only; where the mark itself was typed, it stays in
        // the name.
        CString fileName;
    };
    const Case cases[] = {
        {"report.txt", NameMark::DeletedAtHead, Result::Found, 100, "REPORT.TXT"},
        {"report.txt", NameMark::AsWritten, Result::NotFound, 0, ""},
        {"\\report.txt", NameMark::DeletedAtHead, Result::NotFound, 0, ""},
        {"dir1\\notes.txt", NameMark::DeletedAtHead, Result::NotFound, 0, ""},
        {deletedNotes, NameMark::DeletedAtHead, Result::Found, 300, "\xE5OTES   .TXT"},
        {deletedNotes, NameMark::AsWritten, Result::Found, 300, "\xE5OTES   .TXT"},
        {"live.txt", NameMark::AsWritten, Result::Found, 200, "LIVE.TXT"},
        {"live.txt", NameMark::DeletedAtHead, Result::NotFound, 0, ""},
    };
    for (const Case& c : cases) {
        const fat12::PathSearch found = Find(c.path, c.mark);
        EXPECT_EQ(found.result, c.result) << c.path;
        // Size and name are compared for a found file only; in the other rows they are not looked
        // at.
        if (c.result == Result::Found) {
            EXPECT_EQ(found.entry.size, c.size) << c.path;
            EXPECT_EQ(found.fileName, c.fileName) << c.path;
        }
    }
}

TEST_F(PathSearchOnDisk, WhereASearchEndsWithoutAFile) {
    // Two backslashes and nothing between or after them leave no component to look for, which is
    // settled before the disk is touched.
    EXPECT_EQ(Find("\\\\", NameMark::AsWritten).result, Result::EmptyPath);
    EXPECT_EQ(m_reads, 0);
    EXPECT_EQ(Find("LONGNAMES.TXT", NameMark::AsWritten).result, Result::BadFormat);
    EXPECT_EQ(m_reads, 0);
    // A bad file component after a directory: the directory was read first.
    EXPECT_EQ(Find("DIR1\\LONGNAMES.TXT", NameMark::AsWritten).result, Result::BadFormat);
    // One read here, against none for the same bad name typed alone: components are checked as the
    // path is walked, not all of them beforehand.
    EXPECT_EQ(m_reads, 1);
    // A path whose every component matched, the last as a directory, is told from one that
    // matched nothing.
    struct Case {
        const char* path;
        bool endsInDirectory;
    };
    // Backslashes around the path change nothing. LIVE.TXT does exist in the root, so the third
    // path shows that a missing directory is not skipped in favour of the one before it.
    for (const Case& c : {Case{"DIR1", true}, Case{"\\DIR1\\", true},
                          Case{"NODIR\\LIVE.TXT", false}, Case{"DIR1\\NONE.TXT", false}}) {
        const fat12::PathSearch found = Find(c.path, NameMark::AsWritten);
        EXPECT_EQ(found.result, Result::NotFound) << c.path;
        EXPECT_EQ(found.endsInDirectory, c.endsInDirectory) << c.path;
        // No unread sectors means that the name is really absent and not hidden behind a read
        // error.
        EXPECT_EQ(found.unreadSectors, 0) << c.path;
    }
}

TEST_F(PathSearchOnDisk, ANameNotFoundCountsTheUnreadSectorsOfTheDirectorySearched) {
    drive::SimulatedDrive drive(m_disk.Image());
    // The root's first and last sectors; DIR1's entry stands in the first.
    const auto root = static_cast<std::uint32_t>(fat12::kLayout1440.RootDirSector());
    drive.FailSector(root);
    // The root of a 1.44 MB disk starts at sector 19 and has 14 sectors, so this is sector 19 + 14
    // - 1 = 32.
    drive.FailSector(root + fat12::kLayout1440.RootDirSectors() - 1);
    CSectorAccess access(drive, AfxUnownedBoxes());
    // Both searches fail in the root, the second because DIR1 itself cannot be seen. They share
    // one CSectorAccess, and the count is still 2 each time: it belongs to a search and does not
    // add up.
    for (const char* path : {"LIVE.TXT", "DIR1\\NOTES.TXT"}) {
        const fat12::PathSearch found = fat12::FindByPath(access, path, NameMark::AsWritten);
        EXPECT_EQ(found.result, Result::NotFound) << path;
        EXPECT_EQ(found.unreadSectors, 2) << path;
        EXPECT_FALSE(found.endsInDirectory) << path;
    }
}

TEST_F(PathSearchOnDisk, ADirectoryThatGivesNoBufferEndsTheSearch) {
    drive::SimulatedDrive drive(m_disk.Image());
    // With the per-sector channel gone the volume is tried, and with that closed as well a read
    // gives no buffer at all. That is another result than a buffer with unread sectors, after
    // which the search ends in NotFound.
    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);
    TestUser user;
    // The failed open shows a box, so its answer has to be set before the search starts.
    user.AnswerBox("Failed !");
    CSectorAccess access(drive, AfxUnownedBoxes());
    EXPECT_EQ(fat12::FindByPath(access, "LIVE.TXT", NameMark::AsWritten).result,
              Result::DirectoryUnreadable);
}

// A disk whose names mix 8.3 names and long ones, some of them alike.
class LongNamedPaths : public testing::Test {
protected:
    // The order of these calls is the order of the entries on the disk, and each long name has to
    // come right before the entry that it names.
    LongNamedPaths() {
        // Listed before REPORT.TXT, its long name is the other's 8.3 name.
        Named(m_disk.Root(), "Report.txt", "LONGFI~1.TXT");
        m_disk.AddFile("LONGFI~1.TXT", Bytes(200));
        m_disk.AddFile("REPORT.TXT", Bytes(100));
        Named(m_disk.Root(), "LongDirectory", "LONGDI~1");
        auto longDir = m_disk.AddDirectory("LONGDI~1");
        m_disk.AddFile(longDir, "A.TXT", Bytes(300));
        // The literal is split because "be" after \xFC would be read as further hexadecimal digits
        // of the escape.
        Named(longDir,
              "\xC4rger \xFC"
              "ber.txt",
              "RGERBE~1.TXT");
        m_disk.AddFile(longDir, "RGERBE~1.TXT", Bytes(400));
        Named(longDir, "archive.tar.gz", "ARCHIV~1.GZ");
        m_disk.AddFile(longDir, "ARCHIV~1.GZ", Bytes(450));
        Named(longDir, "My.Folder", "MYFOLD~1");
        auto dotted = m_disk.AddDirectory(longDir, "MYFOLD~1");
        m_disk.AddFile(dotted, "B.TXT", Bytes(500));
        // LONGDIRE is what the 8.3 rules make of "LongDirectory", whose own 8.3 name is LONGDI~1.
        // Both directories hold an A.TXT, of 300 and of 600 bytes, so the size tells which way a
        // path went.
        auto shortDir = m_disk.AddDirectory("LONGDIRE");
        m_disk.AddFile(shortDir, "A.TXT", Bytes(600));
        // A file without an extension, which the 8.3 rules alone take for a directory.
        Named(m_disk.Root(), "Makefile", "MAKEFILE");
        m_disk.AddFile("MAKEFILE", Bytes(800));
        // Unlike MAKEFILE it has no long name, so nothing tells the search that this dotless name
        // is a file.
        m_disk.AddFile("README", Bytes(900));
        // Deleted, its long-name entries marked with it.
        Named(m_disk.Root(), "Deleted Long Name.bin", "DELETE~1.BIN", true);
        m_disk.AddFile("DELETE~1.BIN", Bytes(700)).Deleted();
    }

    // To be called just before the file or directory called name is added to the same directory;
    // an entry in between would cut the long name off from it.
    void Named(Fat12Builder::Entry directory, const std::string& longName, const std::string& name,
               bool deleted = false) {
        AddLongName(m_disk, directory, longName, name, deleted);
    }

    // The long-name entries of name's entry, marked as deletion leaves them where deleted.
    static void AddLongName(Fat12Builder& disk, Fat12Builder::Entry directory,
                            const std::string& longName, const std::string& name, bool deleted) {
        // The eleven-byte name goes into the checksum that every part carries. The loop works on
        // copies, so marking one leaves the rest of the part as it was built.
        for (auto entry : Fat12Builder::LongNameEntries(longName, Fat12Builder::Name11(name))) {
            if (deleted) {
                // The mark overwrites the order number of the part; its letters and checksum stay,
                // and the deleted name is found again from those.
                entry[0] = fat12::DirEntry::kDeleted;
            }
            disk.AddRawEntry(directory, entry);
        }
    }

    Fat12Builder m_disk;
};

TEST_F(LongNamedPaths, AComponentNamesAWhole83NameFirstThenALongNameThenBy83RulesAlone) {
    using fat12::LongNames;
    struct Case {
        CString path;
        // Which long names may match: none, those of live entries, or those of deleted ones too.
        LongNames longNames;
        NameMark mark;
        Result result;
        std::uint32_t size;
        // Spelled as the disk spells it: the long name if that was typed, the 8.3 name if that was
        // typed.
        CString fileName;
        // The long name of the entry found, whichever of its names was typed, or no value if it
        // has none.
        std::optional<CString> longName;
    };
    // Stored with a capital first letter and a small \xFC. The path below types both in the other
    // case, \xE4 and \xDC, and must still arrive here.
    const CString aerger =
        "\xC4rger \xFC"
        "ber.txt";
    const Case cases[] = {
        // An entry's own 8.3 name before another entry's long name.
        {"report.txt", LongNames::Live, NameMark::AsWritten, Result::Found, 100, "REPORT.TXT",
         std::nullopt},
        {"LONGFI~1.TXT", LongNames::Live, NameMark::AsWritten, Result::Found, 200, "LONGFI~1.TXT",
         "Report.txt"},
        // A long name before the first 8 characters of a directory.
        {"LongDirectory\\a.txt", LongNames::Live, NameMark::AsWritten, Result::Found, 300, "A.TXT",
         std::nullopt},
        {"LONGDIRECTORY\\A.TXT", LongNames::No, NameMark::AsWritten, Result::Found, 600, "A.TXT",
         std::nullopt},
        {"LONGDIRE\\A.TXT", LongNames::Live, NameMark::AsWritten, Result::Found, 600, "A.TXT",
         std::nullopt},
        // Both kinds in one path; letters beyond ASCII folded; the disk's spelling kept.
        {"longdi~1\\\xE4RGER \xDC"
         "BER.TXT",
         LongNames::Live, NameMark::AsWritten, Result::Found, 400, aerger, aerger},
        {"LongDirectory\\rgerbe~1.txt", LongNames::Live, NameMark::AsWritten, Result::Found, 400,
         "RGERBE~1.TXT", aerger},
        // A long name with two dots, and a directory whose long name holds one.
        {"LongDirectory\\ARCHIVE.TAR.GZ", LongNames::Live, NameMark::AsWritten, Result::Found, 450,
         "archive.tar.gz", "archive.tar.gz"},
        {"LongDirectory\\My.Folder\\b.txt", LongNames::Live, NameMark::AsWritten, Result::Found,
         500, "B.TXT", std::nullopt},
        {"LongDirectory\\My.Folder\\b.txt", LongNames::No, NameMark::AsWritten, Result::BadFormat,
         0, "", std::nullopt},
        // A whole name is what its entry is.
        {"makefile", LongNames::Live, NameMark::AsWritten, Result::Found, 800, "Makefile",
         "Makefile"},
        {"makefile", LongNames::No, NameMark::AsWritten, Result::NotFound, 0, "", std::nullopt},
        // A name that is no 8.3 name is sought among long names alone.
        {"No such long name.txt", LongNames::Live, NameMark::AsWritten, Result::BadFormat, 0, "",
         std::nullopt},
        {"LONGDIREXYZ\\A.TXT", LongNames::Live, NameMark::AsWritten, Result::Found, 600, "A.TXT",
         std::nullopt},
        // Without a long name, a component without a dot is a directory, as ever.
        {"README", LongNames::Live, NameMark::AsWritten, Result::NotFound, 0, "", std::nullopt},
        {"No such long name.txt", LongNames::No, NameMark::AsWritten, Result::BadFormat, 0, "",
         std::nullopt},
        // A deleted file's long name, first letter and all, where deleted ones are asked for.
        {"deleted long name.bin", LongNames::AndDeleted, NameMark::DeletedAtHead, Result::Found,
         700, "Deleted Long Name.bin", "Deleted Long Name.bin"},
        {"delete~1.bin", LongNames::AndDeleted, NameMark::DeletedAtHead, Result::Found, 700,
         "DELETE~1.BIN", "Deleted Long Name.bin"},
        {"deleted long name.bin", LongNames::Live, NameMark::DeletedAtHead, Result::BadFormat, 0,
         "", std::nullopt},
    };
    for (const Case& c : cases) {
        drive::SimulatedDrive drive(m_disk.Image());
        CSectorAccess access(drive, AfxUnownedBoxes());
        const fat12::PathSearch found = fat12::FindByPath(access, c.path, c.mark, c.longNames);
        EXPECT_EQ(found.result, c.result) << c.path;
        if (c.result == Result::Found) {
            EXPECT_EQ(found.entry.size, c.size) << c.path;
            EXPECT_EQ(found.fileName, c.fileName) << c.path;
            EXPECT_EQ(found.longName, c.longName) << c.path;
        }
    }
}

// Names that would lead a search astray: a live file saved again under a deleted one's long
// name, a file's long name taken for a folder, a folder's extension, the label's long name and
// one past the directory's end.
TEST_F(LongNamedPaths, ALongNameNamesOnlyWhatTheListingsShowAndAFolderIsNeverAFile) {
    using fat12::LongNames;
    // The fixture's own disk is left aside, since these names would change what its paths find.
    Fat12Builder disk;
    const auto named = [&disk](const std::string& longName, const std::string& name, bool deleted) {
        AddLongName(disk, disk.Root(), longName, name, deleted);
    };
    // The live file is listed first and bears the same long name as the deleted one. A search for
    // deleted files has to pass over its 18 bytes and go on to the 700.
    named("Quarterly Report.doc", "QUARTE~2.DOC", false);
    disk.AddFile("QUARTE~2.DOC", Bytes(18));
    named("Quarterly Report.doc", "QUARTE~1.DOC", true);
    disk.AddFile("QUARTE~1.DOC", Bytes(700)).Deleted();
    // A file whose long name looks like a folder's. "sub" finds its 40 bytes, but "sub\\x.txt"
    // must not go on into its data as if that were a directory.
    named("sub", "DATA.BIN", false);
    disk.AddFile("DATA.BIN", Bytes(40));
    // A folder with an extension can be reached by its full name or without the extension. As the
    // last component it is reported through endsInDirectory and not as a file.
    auto folder = disk.AddDirectory("MY~1.FOL");
    disk.AddFile(folder, "F.TXT", Bytes(50));
    std::array<std::uint8_t, 32> label{};
    const std::string labelName = Fat12Builder::Name11("MYLABEL");
    std::copy(labelName.begin(), labelName.end(), label.begin());
    // Byte 11 of an entry holds the attributes, and 0x08 is the volume label.
    label[11] = 0x08;
    named("vol", "MYLABEL", false);
    disk.AddRawEntry(disk.Root(), label);
    disk.AddRawEntry(disk.Root(), {});  // the directory's end
    // Everything after the end entry is outside the directory. "Ghost file" has ten characters,
    // too many for an 8.3 name, so once the long name is ruled out the path ends as BadFormat.
    named("Ghost file.txt", "GHOSTF~1.TXT", false);
    disk.AddFile("GHOSTF~1.TXT", Bytes(60));

    struct Case {
        CString path;
        LongNames longNames;
        NameMark mark;
        Result result;
        std::uint32_t size;
        bool endsInDirectory;
    };
    const Case cases[] = {
        {"Quarterly Report.doc", LongNames::AndDeleted, NameMark::DeletedAtHead, Result::Found, 700,
         false},
        {"Quarterly Report.doc", LongNames::Live, NameMark::AsWritten, Result::Found, 18, false},
        {"sub\\x.txt", LongNames::Live, NameMark::AsWritten, Result::NotFound, 0, false},
        {"sub", LongNames::Live, NameMark::AsWritten, Result::Found, 40, false},
        // The listing's own row for a file in a folder with an extension, and the folder itself.
        {"MY~1    \\F       .TXT", LongNames::No, NameMark::AsWritten, Result::Found, 50, false},
        {"MY~1\\F.TXT", LongNames::Live, NameMark::AsWritten, Result::Found, 50, false},
        {"MY~1.FOL\\F.TXT", LongNames::No, NameMark::AsWritten, Result::Found, 50, false},
        {"MY~1.FOL", LongNames::No, NameMark::AsWritten, Result::NotFound, 0, true},
        {"vol", LongNames::Live, NameMark::AsWritten, Result::NotFound, 0, false},
        {"Ghost file.txt", LongNames::Live, NameMark::AsWritten, Result::BadFormat, 0, false},
    };
    for (const Case& c : cases) {
        drive::SimulatedDrive drive(disk.Image());
        CSectorAccess access(drive, AfxUnownedBoxes());
        const fat12::PathSearch found = fat12::FindByPath(access, c.path, c.mark, c.longNames);
        EXPECT_EQ(found.result, c.result) << c.path;
        // Compared in every row, found or not: a path that ends at a file must not claim a
        // directory.
        EXPECT_EQ(found.endsInDirectory, c.endsInDirectory) << c.path;
        if (c.result == Result::Found) {
            EXPECT_EQ(found.entry.size, c.size) << c.path;
        }
    }
}

}  // namespace
