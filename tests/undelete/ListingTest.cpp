// The deleted-file listing: which entries give rows, in which order, and what a deleted
// subdirectory gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "floppy/SectorAccess.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"
#include "tests/undelete/UndeleteFixture.h"
#include "undelete/UndeletableFiles.h"

using namespace std::string_literals;

namespace {

// A row as the list shows it: the path and the size.
using Row = std::pair<CString, CString>;

// A name as the list shows it: 8 name bytes, ".", 3 extension bytes; a leading "?" stands for
// the deleted mark.
CString Shown(const std::string& name) {
    std::string eleven = Fat12Builder::Name11(name);
    if (eleven[0] == '?') {
        eleven[0] = '\xE5';
    }
    return eleven.substr(0, 8) + "." + eleven.substr(8);
}

CString InDir(const std::string& name) {
    return Fat12Builder::Name11(name).substr(0, 8) + "\\";
}

std::array<std::uint8_t, 32> RawEntry(const std::string& eleven, std::uint8_t attribute,
                                      std::uint16_t cluster, std::uint32_t size) {
    std::array<std::uint8_t, 32> bytes{};
    std::copy(eleven.begin(), eleven.end(), bytes.begin());
    bytes[11] = attribute;
    bytes[26] = static_cast<std::uint8_t>(cluster);
    bytes[27] = static_cast<std::uint8_t>(cluster >> 8);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[28 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    return bytes;
}

class Listing : public UndeleteTest {
protected:
    std::vector<Row> Rows() {
        CSectorAccess access(DriveA(), AfxUnownedBoxes());
        const auto rows = UndeletableFiles(access);
        EXPECT_TRUE(rows.has_value());
        std::vector<Row> shown;
        for (const fat12::FileRow& row : rows.value_or(std::vector<fat12::FileRow>{})) {
            shown.emplace_back(row.path, row.size);
        }
        return shown;
    }
};

TEST_F(Listing, OnlyDeletedFilesGiveRowsInTheReverseOfTheWalk) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    disk.AddFile("REPORT.TXT", Bytes(1000)).Deleted();
    disk.AddFile("DATA.DAT", Bytes(20)).Deleted();
    Insert(disk);

    EXPECT_EQ(Rows(), (std::vector<Row>{{Shown("?ATA.DAT"), "20"}, {Shown("?EPORT.TXT"), "1000"}}));
}

TEST_F(Listing, EntriesThatAreNoDeletedFileWithASizeGiveNoRow) {
    Fat12Builder disk;
    disk.AddFile("EMPTY.TXT", {}).Deleted();
    // A deleted long-name entry, with a size so that only its attribute keeps it out.
    disk.AddRawEntry(disk.Root(), RawEntry("\xE5"
                                           "A\0B\0C\0\0\0\0\0"s,
                                           0x0F, 0, 9));
    disk.AddRawEntry(disk.Root(), RawEntry("\xE5LOPPY     ", 0x28, 0, 7));
    // A never-used entry whose name would hold the mark after its 0x00.
    disk.AddRawEntry(disk.Root(), RawEntry("\0\xE5OTHINGTXT"s, 0x20, 2, 5));
    disk.AddRawEntry(disk.Root(), RawEntry(".\xE5"
                                           "DOTTEDTXT",
                                           0x20, 2, 5));
    disk.AddRawEntry(disk.Root(), RawEntry(" \xE5SPACEDTXT", 0x20, 2, 5));
    auto dir = disk.AddDirectory("DIR");  // its "." and ".." give nothing
    disk.AddFile(dir, "LIVE.TXT", Bytes(30));
    disk.AddFile("RO.TXT", Bytes(1)).Attribute(0x01).Deleted();
    disk.AddFile("HIDDEN.TXT", Bytes(2)).Attribute(0x02).Deleted();
    disk.AddFile("SYSTEM.TXT", Bytes(3)).Attribute(0x04).Deleted();
    Insert(disk);

    EXPECT_EQ(Rows(), (std::vector<Row>{
                          {Shown("?YSTEM.TXT"), "3"},
                          {Shown("?IDDEN.TXT"), "2"},
                          {Shown("?O.TXT"), "1"},
                      }));
}

TEST_F(Listing, AFileInALiveDirectoryIsShownWithItsPathAndUndeletesFromIt) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "NOTES.TXT", Bytes(700, 4)).Deleted();
    disk.AddFile("README", Bytes(300, 5)).Deleted();
    Insert(disk);

    const std::vector<Row> rows = Rows();

    EXPECT_EQ(rows, (std::vector<Row>{{"\xE5"
                                       "EADME  .   ",
                                       "300"},
                                      {"DIR1    \\\xE5OTES   .TXT", "700"}}));
    ExpectUndeleted();
    EXPECT_EQ(Undelete(rows[1].first), Outcome::Succeeded);
    EXPECT_EQ(m_dir.Read("xOTES   .TXT"), Padded(Bytes(700, 4)));
    ExpectUndeleted();
    EXPECT_EQ(Undelete(rows[0].first), Outcome::Succeeded);
#ifdef _WIN32
    // Windows drops the dots and spaces that end the name.
    EXPECT_EQ(m_dir.Read("xEADME"), Padded(Bytes(300, 5)));
#else
    EXPECT_EQ(m_dir.Read("xEADME  .   "), Padded(Bytes(300, 5)));
#endif
}

// A deleted directory ends nothing: the entries after it are listed, and while its first
// cluster is free and still holds it, so are the files inside it under its marked name, those
// that still look live too (they were deleted with it), and a deleted folder inside it.
TEST_F(Listing, ADeletedDirectoryIsListedUnderItsMarkedNameAndTheScanGoesOn) {
    Fat12Builder disk;
    disk.AddFile("ONE.TXT", Bytes(10)).Deleted();
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "INNER.TXT", Bytes(20)).Deleted();
    disk.AddFile("TWO.TXT", Bytes(30)).Deleted();
    auto old = disk.AddDirectory("OLD");
    disk.AddFile(old, "GONE.TXT", Bytes(40)).Deleted();
    disk.AddFile(old, "KEPT.TXT", Bytes(45));
    auto deeper = disk.AddDirectory(old, "DEEPER");
    disk.AddFile(deeper, "LAST.TXT", Bytes(47)).Deleted();
    deeper.Deleted();
    old.Deleted();
    disk.AddFile("THREE.TXT", Bytes(50)).Deleted();
    auto later = disk.AddDirectory("LATER");
    disk.AddFile(later, "FOUR.TXT", Bytes(60)).Deleted();
    Insert(disk);

    const CString gone = "\xE5LD     \\";
    EXPECT_EQ(Rows(), (std::vector<Row>{
                          {InDir("LATER") + Shown("?OUR.TXT"), "60"},
                          {Shown("?HREE.TXT"), "50"},
                          {gone +
                               "\xE5"
                               "EEPER  \\" +
                               Shown("?AST.TXT"),
                           "47"},
                          {gone + Shown("KEPT.TXT"), "45"},
                          {gone + Shown("?ONE.TXT"), "40"},
                          {Shown("?WO.TXT"), "30"},
                          {InDir("DIR1") + Shown("?NNER.TXT"), "20"},
                          {Shown("?NE.TXT"), "10"},
                      }));
}

// A deleted directory is not looked into when its first cluster is in use again, or free but
// no longer holding it; the listing says which, as data, and goes on. A directory whose name
// holds the mark anywhere counts as deleted.
TEST_F(Listing, ADeletedDirectoryWhoseClusterNoLongerHoldsItIsToldAndSkipped) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "A.TXT", Bytes(10)).Deleted();
    auto inUse = disk.AddDirectory(dir1, "OL\xE5");
    disk.AddFile(inUse, "HIDDEN.TXT", Bytes(15)).Deleted();
    disk.AddFile(dir1, "B.TXT", Bytes(20)).Deleted();
    auto reused = disk.AddDirectory("OLD");
    disk.AddFile(reused, "LOST.TXT", Bytes(25)).Deleted();
    reused.Deleted();
    // A file now stands in the folder's first cluster.
    disk.AddFile("NEW.TXT", Bytes(512, 9)).Clusters({reused.ClusterList()[0]});
    // A free cluster that holds nothing.
    disk.AddDirectory("EMPTY").Deleted().FirstCluster(300);
    disk.AddFile("C.TXT", Bytes(30)).Deleted();
    Insert(disk);

    CSectorAccess access(DriveA(), AfxUnownedBoxes());
    fat12::WalkDamage damage;
    const auto files = UndeletableFileEntries(access, &damage);
    ASSERT_TRUE(files.has_value());

    std::vector<CString> paths;
    for (const auto& file : *files) {
        paths.push_back(file.row.path);
    }
    EXPECT_EQ(paths, (std::vector<CString>{Shown("?.TXT"), InDir("DIR1") + Shown("?.TXT"),
                                           InDir("DIR1") + Shown("?.TXT")}));
    using Kind = fat12::Gap::Kind;
    EXPECT_EQ(damage.gaps,
              (std::vector<fat12::Gap>{{Kind::DeletedReused, InDir("DIR1") + "OL\xE5     \\"},
                                       {Kind::DeletedReused, "\xE5LD     \\"},
                                       {Kind::DeletedReused, "\xE5MPTY   \\"}}));
    EXPECT_TRUE(damage.Any());
}

TEST_F(Listing, ALiveFileWithTheMarkInsideItsNameIsListed) {
    Fat12Builder disk;
    disk.AddFile("CA\xE5.TXT", Bytes(10, 1));
    disk.AddFile("DOC.\xE5XT", Bytes(20, 2));
    Insert(disk);

    const std::vector<Row> rows = Rows();

    EXPECT_EQ(rows, (std::vector<Row>{{"DOC     .\xE5XT", "20"}, {"CA\xE5     .TXT", "10"}}));
}

TEST_F(Listing, AnUnreadableRootGivesTheListingMessageAndNoRows) {
    Fat12Builder disk;
    disk.AddFile("REPORT.TXT", Bytes(10)).Deleted();
    auto& sim = Insert(disk);
    sim.SetPerSectorChannelOffered(false);
    sim.SetRawVolumeOpens(false);
    m_user.AnswerBox("Failed !", IDOK);
    m_user.AnswerBox("RootDirectory Sectors Damaged !", IDOK, "Error reading Recoverable Files !!",
                     MB_OK | MB_ICONEXCLAMATION);

    CSectorAccess access(DriveA(), AfxUnownedBoxes());
    EXPECT_FALSE(UndeletableFiles(access).has_value());
}

// A damaged disk whose directories lead back into the root: the walk ends, every row once.
TEST_F(Listing, ADirectoryLeadingBackToTheRootIsNotListedAgain) {
    Fat12Builder disk;
    disk.AddFile("ONE.TXT", Bytes(10)).Deleted();
    disk.AddEntry(disk.Root(), "LOOP       ", 0x10).FirstCluster(0);
    Insert(disk);

    EXPECT_EQ(Rows(), (std::vector<Row>{{Shown("?NE.TXT"), "10"}}));
}

// Every row, passed back as the path, undeletes the file it names.
TEST_F(Listing, EveryRowUndeletesItsOwnFile) {
    Fat12Builder disk;
    std::vector<std::pair<Fat12Builder::Entry, std::uint8_t>> files;
    files.emplace_back(disk.AddFile("A.TXT", Bytes(100, 1)).Deleted(), 1);
    auto dir1 = disk.AddDirectory("DIR1");
    files.emplace_back(disk.AddFile(dir1, "A.TXT", Bytes(600, 2)).Deleted(), 2);
    auto dir2 = disk.AddDirectory(dir1, "DIR2");
    files.emplace_back(disk.AddFile(dir2, "NOEXT", Bytes(1100, 3)).Deleted(), 3);
    files.emplace_back(disk.AddFile(dir2, "X.Y", Bytes(50, 4)).Deleted(), 4);
    auto old = disk.AddDirectory("OLD");
    files.emplace_back(disk.AddFile(old, "INNER.BIN", Bytes(800, 5)).Deleted(), 5);
    old.Deleted();
    Insert(disk);

    const std::vector<Row> rows = Rows();

    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [file, seed] = files[rows.size() - 1 - i];
        ExpectUndeleted();
        EXPECT_EQ(Undelete(rows[i].first), Outcome::Succeeded) << rows[i].first;
        const std::vector<std::string> names = m_dir.Names();
        ASSERT_EQ(names.size(), 1u) << rows[i].first;
        EXPECT_EQ(m_dir.Read(names[0]), FileSectors(file, file.ClusterList().size()))
            << rows[i].first;
        std::filesystem::remove(names[0]);
    }
}

}  // namespace
