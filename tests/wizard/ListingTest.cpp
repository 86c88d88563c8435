// The recoverable-file listing, shown on the wizard's second page.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/UserInput.h"
#include "res/resource.h"
#include "tests/support/DiskCodePage.h"
#include "tests/wizard/WizardFixture.h"

using namespace std::string_literals;

namespace {

// A file's path as the list shows it: its 8 name bytes, ".", its 3 extension bytes.
CString Shown(const std::string& name) {
    // Name11 pads both parts with spaces, so "A.TXT" becomes "A       TXT" and is shown as "A
    // .TXT".
    const std::string eleven = Fat12Builder::Name11(name);
    return eleven.substr(0, 8) + "." + eleven.substr(8);
}

// A directory's part of a shown path: its 8 name bytes and "\".
CString InDir(const std::string& name) {
    return Fat12Builder::Name11(name).substr(0, 8) + "\\";
}

// Builds a 32-byte FAT directory entry: name at 0, attribute at 11, first cluster at 26 and size
// at 28, both little-endian. Bytes not set here stay zero. The name should be exactly 11 bytes, as
// its length is not checked.
std::vector<std::uint8_t> RawEntry(const std::string& eleven, std::uint8_t attribute,
                                   std::uint16_t cluster, std::uint32_t size) {
    std::vector<std::uint8_t> bytes(32, 0);
    std::copy(eleven.begin(), eleven.end(), bytes.begin());
    bytes[11] = attribute;
    bytes[26] = static_cast<std::uint8_t>(cluster);
    bytes[27] = static_cast<std::uint8_t>(cluster >> 8);
    for (int i = 0; i < 4; ++i) {
        // Low byte first: a size of 1000, 0x3E8, is stored as E8 03 00 00.
        bytes[28 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    return bytes;
}

// The copy is unchecked, so the input must not be longer than 32 bytes; a shorter one is filled up
// with zeros.
std::array<std::uint8_t, 32> RawArray(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 32> array{};
    std::copy(bytes.begin(), bytes.end(), array.begin());
    return array;
}

// The two digits keep the names the same length: 7 gives "F07.TXT" and 12 gives "F12.TXT" for the
// stem "F".
std::string Numbered(const char* stem, int i) {
    return stem + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT";
}

// Every sector of the disk was read at most once (three requests on the per-sector path).
void ExpectEachSectorReadOnce(const drive::SimulatedDrive& drive) {
    std::map<std::uint32_t, int> requests;
    for (const auto& entry : drive.Log()) {
        if (entry.event == drive::SimulatedDrive::Event::Request) {
            ++requests[entry.sector];
        }
    }
    // Without this, an empty log would pass, as the loop below would have nothing to check.
    EXPECT_FALSE(requests.empty());
    for (const auto& [linear, count] : requests) {
        // A second read on the per-sector path would bring a sector to six requests.
        EXPECT_LE(count, 3) << "linear sector " << linear;
    }
}

}  // namespace

// The walk enters a directory where its entry stands, before the entries after it. It meets A, X,
// Z, Y, B here, and the list shows them from the last to the first.
TEST_F(WizardTest, RowsComeInTheReverseOfTheDepthFirstWalk) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    auto dir1 = disk.AddDirectory("DIR1");
    disk.AddFile(dir1, "X.TXT", Bytes(30));
    auto sub = disk.AddDirectory(dir1, "SUB");
    disk.AddFile(sub, "Z.TXT", Bytes(50));
    disk.AddFile(dir1, "Y.TXT", Bytes(40));
    disk.AddFile("B.TXT", Bytes(20));
    Insert(disk);

    EXPECT_EQ(ShowFiles(), (std::vector<Row>{
                               {Shown("B.TXT"), "20"},
                               {InDir("DIR1") + Shown("Y.TXT"), "40"},
                               {InDir("DIR1") + InDir("SUB") + Shown("Z.TXT"), "50"},
                               {InDir("DIR1") + Shown("X.TXT"), "30"},
                               {Shown("A.TXT"), "10"},
                           }));
}

TEST_F(WizardTest, OnlyFilesWithASizeGiveRowsWhateverTheirAttributes) {
    Fat12Builder disk;
    disk.AddFile("EMPTY.TXT", {});
    disk.AddFile("GONE.TXT", Bytes(100)).Deleted();
    // A deleted directory is not entered: the first byte is looked at before the attribute.
    auto old = disk.AddDirectory("OLD");
    // The file has a size and would give a row if OLD were entered, so its absence shows that the
    // deleted directory was passed over.
    disk.AddFile(old, "INSIDE.TXT", Bytes(6));
    old.Deleted();
    // A long-name entry and a labelled volume, each with a size, so that only their attribute
    // keeps them out; a plain volume label has no size.
    disk.AddRawEntry(disk.Root(), RawArray(RawEntry("AL\0O\0N\0G\0\0\0"s, 0x0F, 0, 9)));
    // 0x28 is the volume-label bit 0x08 with the archive bit 0x20.
    disk.AddEntry(disk.Root(), "FLOPPY     ", 0x28).Size(7);
    disk.AddEntry(disk.Root(), "LABEL      ", 0x08);
    // First bytes "." and space mark entries that are no file, whatever follows.
    disk.AddRawEntry(disk.Root(), RawArray(RawEntry(".DOTTED TXT", 0x20, 2, 5)));
    disk.AddRawEntry(disk.Root(), RawArray(RawEntry(" SPACED TXT", 0x20, 2, 5)));
    auto dir = disk.AddDirectory("DIR");  // its "." and ".." give nothing either
    disk.AddFile("RO.TXT", Bytes(1)).Attribute(0x01);
    disk.AddFile("HIDDEN.TXT", Bytes(2)).Attribute(0x02);
    // A never-used entry ends nothing: the scan goes on after it.
    disk.AddRawEntry(disk.Root(), {});
    disk.AddFile("SYSTEM.TXT", Bytes(3)).Attribute(0x04);
    // 0x27 sets read-only, hidden, system and archive together, leaving out only the label and
    // directory bits. DIR stands before RO.TXT in the root, so in the reversed list this row comes
    // last.
    disk.AddFile(dir, "ALL.TXT", Bytes(4)).Attribute(0x27);
    Insert(disk);

    EXPECT_EQ(ShowFiles(), (std::vector<Row>{
                               {Shown("SYSTEM.TXT"), "3"},
                               {Shown("HIDDEN.TXT"), "2"},
                               {Shown("RO.TXT"), "1"},
                               {InDir("DIR") + Shown("ALL.TXT"), "4"},
                           }));
}

TEST_F(WizardTest, SizesAreShownAsSignedDecimals) {
    // The 32 bits of the size are read as a signed number, so the values turn negative from
    // 0x80000000 on, and 0xFFFFFFFF becomes -1.
    const std::vector<std::pair<std::uint32_t, CString>> sizes = {
        {1, "1"},
        {1474560, "1474560"},
        {0x7FFFFFFF, "2147483647"},
        {0x80000000, "-2147483648"},
        {0xFFFFFFFF, "-1"},
    };
    Fat12Builder disk;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Only the size field takes the tested value; the file itself has one byte, so the sizes
        // need not fit on the disk.
        disk.AddFile(Numbered("S", static_cast<int>(i)), Bytes(1)).Size(sizes[i].first);
    }
    Insert(disk);

    const std::vector<Row> rows = ShowFiles();
    ASSERT_EQ(rows.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The rows are reversed, so the first size added is found in the last row.
        EXPECT_EQ(rows[sizes.size() - 1 - i].second, sizes[i].second);
    }
}

TEST_F(WizardTest, AFileWithoutExtensionShowsTheSpacesOfBoth) {
    Fat12Builder disk;
    disk.AddFile("README", Bytes(12));
    Insert(disk);

    EXPECT_EQ(ShowFiles(), (std::vector<Row>{{"README  .   ", "12"}}));
}

// A directory is read along its clusters: all 20 files of one that fills two, each once.
TEST_F(WizardTest, ASubdirectoryIsListedAlongItsClusters) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("BIG");
    for (int i = 1; i <= 20; ++i) {
        // The size equals the number in the name, so a row that is lost, doubled or out of place
        // shows up in either column.
        disk.AddFile(dir, Numbered("F", i), Bytes(static_cast<std::size_t>(i)));
    }
    Insert(disk);

    std::vector<Row> expected;
    for (int i = 20; i >= 1; --i) {
        expected.push_back({InDir("BIG") + Shown(Numbered("F", i)), std::to_string(i)});
    }
    // A sector holds 16 entries, and 20 files with "." and ".." make 22. This check makes sure
    // that the listing really has a chain to follow.
    EXPECT_EQ(dir.ClusterList().size(), 2u);
    EXPECT_EQ(ShowFiles(), expected);
    ExpectEachSectorReadOnce(Drive());
}

// The root's sectors are scanned as one buffer, a subdirectory's as another. A signature in the
// last two bytes of a sector stops the scan of that buffer before the sector's entries are looked
// at, while the walk goes on in the parent directory.
TEST_F(WizardTest, ABootSignatureEndsTheScanOfItsBuffer) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("DIR");  // root entry 0
    disk.AddFile(dir, "IN.TXT", Bytes(10));
    for (int i = 1; i < 40; ++i) {  // root entries 1 to 39, over the root's first three sectors
        disk.AddFile(Numbered("F", i), Bytes(1)).Size(static_cast<std::uint32_t>(i));
    }
    // The bytes of a signature in the middle of a sector are only a size.
    const std::uint32_t signatureSize = 0xAA550003;
    disk.AddFile("MIDDLE.TXT", Bytes(1)).Size(signatureSize);
    disk.Poke(static_cast<std::size_t>(dir.Sector()) * 512 + 510, {0x55, 0xAA});
    // These two bytes are the upper half of the size of root entry 31, F31.TXT, so the poke has to
    // come after that file is added.
    disk.Poke((Fat12Builder::kRootSector + 1) * 512 + 510, {0x55, 0xAA});
    Insert(disk);

    // Root entries 1 to 15 remain; the root's second sector and all after it, and the whole
    // of DIR, are not scanned.
    std::vector<Row> expected;
    // Entry 0 is DIR, which gives no row itself, so 15 files remain of the first sector's 16
    // entries.
    for (int i = 15; i >= 1; --i) {
        expected.push_back({Shown(Numbered("F", i)), std::to_string(i)});
    }
    EXPECT_EQ(ShowFiles(), expected);
}

TEST_F(WizardTest, ASignatureAtTheStartOfTheRootLeavesTheListEmpty) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    // A.TXT is entry 0 of this same sector and is itself intact; it is lost because the signature
    // is looked at before any entry.
    disk.Poke(Fat12Builder::kRootSector * 512 + 510, {0x55, 0xAA});
    Insert(disk);

    EXPECT_TRUE(ShowFiles().empty());
}

TEST_F(WizardTest, AnUnreadableDirectorySectorGivesNoRowsAndSaysSoAfterTheList) {
    Fat12Builder disk;
    for (int i = 1; i <= 16; ++i) {  // the root's first sector
        // The 16 files fill the sector exactly, which pushes DIR and AFTER.TXT into the second
        // one, where they can still be read.
        disk.AddFile(Numbered("F", i), Bytes(1));
    }
    auto dir = disk.AddDirectory("DIR");  // entry 16, in the root's second sector
    disk.AddFile(dir, "IN.TXT", Bytes(5));
    disk.AddFile("AFTER.TXT", Bytes(7));
    drive::SimulatedDrive& drive = Insert(disk);
    // This costs F01 to F16, and the next fault costs IN.TXT. DIR's own entry stays readable, so
    // the walk does try to enter it.
    drive.FailSector(Fat12Builder::kRootSector);
    drive.FailSector(static_cast<std::uint32_t>(dir.Sector()));

    EXPECT_EQ(ShowFiles("2 directory sectors could not be read; the files whose entries they "
                        "hold are not listed"),
              (std::vector<Row>{{Shown("AFTER.TXT"), "7"}}));
    // Both lost sectors are counted in a single box; there is not one box for each.
    EXPECT_EQ(m_user.Boxes().size(), 1u);
}

TEST_F(WizardTest, ASubdirectoryThatCannotBeReadIsReportedOnceAndTheWalkGoesOn) {
    Fat12Builder disk;
    auto dir = disk.AddDirectory("DIR");
    disk.AddFile(dir, "IN.TXT", Bytes(5));
    disk.AddFile("AFTER.TXT", Bytes(7));
    drive::SimulatedDrive& drive = Insert(disk);
    // The root's read opens the drive once; the read of DIR finds neither path.
    drive.FailOpens(1, 2);

    std::vector<Row> rows;
    // The steps are written out here because three boxes come up in one listing, and their answers
    // have to be ready, in order, before the click.
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        m_user.AnswerBox("Failed !", IDOK, AfxGetAppName(), MB_OK);
        // The words are the same as for a root that cannot be read, although here it is DIR that
        // fails. The box after it tells the user that only one directory is left out.
        m_user.AnswerBox("RootDirectory Sectors Damaged !", IDOK,
                         "Error reading Recoverable Files !!", MB_OK | MB_ICONEXCLAMATION);
        m_user.AnswerBox("1 directory could not be read at all and is left out", IDOK,
                         "Recovery Wizard !!", MB_OK | MB_ICONEXCLAMATION);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(Page2().m_fileList);
        ui::input::WizardFinish(wizard);
    }});

    // AFTER.TXT stands after DIR in the root, so its row shows that the walk carried on past the
    // failure.
    EXPECT_EQ(rows, (std::vector<Row>{{Shown("AFTER.TXT"), "7"}}));
    EXPECT_EQ(m_user.Boxes().size(), 3u);
}

TEST_F(WizardTest, OnTheWholeRunPathABadDirectorySectorCostsThatSectorOnly) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    auto dir = disk.AddDirectory("DIR");
    disk.AddFile(dir, "IN.TXT", Bytes(5));
    drive::SimulatedDrive& drive = Insert(disk);
    // With the per-sector channel gone, the reads have to take the path that asks for a run of
    // sectors at once.
    drive.SetPerSectorChannelOffered(false);

    drive.FailSector(static_cast<std::uint32_t>(dir.Sector()));
    EXPECT_EQ(ShowFiles("1 directory sector could not be read; the files whose entries they hold "
                        "are not listed"),
              (std::vector<Row>{{Shown("A.TXT"), "10"}}));

    // The root's run fails as one and is read again sector by sector: only the bad one is lost.
    drive.FailSector(Fat12Builder::kRootSector + 13);
    // The root's fourteenth and last sector holds no entries here, so the loss raises the count to
    // 2 but removes no row. The fault in DIR's sector is still in force from the first listing.
    EXPECT_EQ(ShowFiles("2 directory sectors could not be read; the files whose entries they "
                        "hold are not listed"),
              (std::vector<Row>{{Shown("A.TXT"), "10"}}));
    EXPECT_EQ(m_user.Boxes().size(), 2u);
}

TEST_F(WizardTest, ARootThatCannotBeReadIsReportedAndTheListStaysEmpty) {
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(10));
    drive::SimulatedDrive& drive = Insert(disk);
    // With both the per-sector channel and the raw volume refused, no way of reading is left, so
    // even the root fails.
    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);

    // Starts with a row that cannot come from the disk, so the check for an empty list passes only
    // if the page's list was really read.
    std::vector<Row> rows{{"stale", "row"}};
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        m_user.AnswerBox("Failed !", IDOK, AfxGetAppName(), MB_OK);
        m_user.AnswerBox("RootDirectory Sectors Damaged !", IDOK,
                         "Error reading Recoverable Files !!", MB_OK | MB_ICONEXCLAMATION);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(Page2().m_fileList);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_TRUE(rows.empty());
    // A fatal check, because the next line indexes the second box.
    ASSERT_EQ(m_user.Boxes().size(), 2u);
    EXPECT_TRUE(m_user.Boxes()[1].owned) << "the page owns its box";
}

TEST_F(WizardTest, NamesKeepTheirBytesFromTheDisk) {
    // On a disk whose code page is the program's own, bytes that Windows-1252 leaves undefined,
    // letters with accents, a NUL after the first.
    const ScopedDiskCodePage programs(1252);
    // The s suffix keeps the NUL and what follows it; a plain C string would end there. The
    // literal is exactly the 8 bytes of a name field, and the next one the 3 of an extension.
    const std::string name = "\x81\x8D\x8F\xE9Z\0\x9D "s;
    const std::string ext = "\xC4\x90 "s;
    Fat12Builder disk;
    auto dir = disk.AddDirectory("D\xC9R");
    disk.AddFile(dir, "X.TXT", Bytes(3)).RawName(name + ext);
    Insert(disk);

    // Nothing is trimmed or cut at the NUL: the directory keeps its five padding spaces, and the
    // name its final one.
    EXPECT_EQ(ShowFiles(), (std::vector<Row>{{"D\xC9R     \\" + name + "." + ext, "3"}}));
}

namespace {

struct CycleCase {
    const char* what;
    std::function<void(Fat12Builder&)> build;
    // The rows in the order shown, which is the reverse of the order in which the walk meets them.
    std::vector<Row> rows;
};

void PrintTo(const CycleCase& c, std::ostream* out) {
    *out << c.what;
}

class ListingCycleTest : public WizardTest, public testing::WithParamInterface<CycleCase> {};

// A directory entry at a byte offset of the disk, pointing at a cluster.
void PokeDirectory(Fat12Builder& disk, std::size_t offset, const std::string& eleven,
                   std::uint16_t cluster) {
    // Attribute 0x10 marks a directory; its size is 0, as FAT directories do not record one.
    disk.Poke(offset, RawEntry(eleven, 0x10, cluster, 0));
}

const std::vector<CycleCase> kCycles = {
    {"a directory that holds itself",
     [](Fat12Builder& disk) {
         auto dir = disk.AddDirectory("DIR");
         disk.AddFile(dir, "IN.TXT", Bytes(5));
         // SELF is redirected to DIR's own cluster. By the time the walk meets it, DIR is already
         // marked as listed, so IN.TXT is not listed again under a longer path.
         disk.AddDirectory(dir, "SELF")
             .FirstCluster(static_cast<std::uint16_t>(dir.ClusterList()[0]));
     },
     {{InDir("DIR") + Shown("IN.TXT"), "5"}}},
    {"a directory that holds its parent",
     [](Fat12Builder& disk) {
         auto dir1 = disk.AddDirectory("DIR1");
         disk.AddFile(dir1, "A.TXT", Bytes(1));
         auto dir2 = disk.AddDirectory(dir1, "DIR2");
         disk.AddFile(dir2, "B.TXT", Bytes(2));
         // The loop closes two levels down, so comparing a directory with its direct parent alone
         // would not be enough to catch it.
         disk.AddDirectory(dir2, "BACK")
             .FirstCluster(static_cast<std::uint16_t>(dir1.ClusterList()[0]));
     },
     {{InDir("DIR1") + InDir("DIR2") + Shown("B.TXT"), "2"},
      {InDir("DIR1") + Shown("A.TXT"), "1"}}},
    {"a first cluster of 0, into the root's thirteenth sector, which holds the entry",
     [](Fat12Builder& disk) {
         disk.AddFile("A.TXT", Bytes(1));
         // Cluster n lies in sector n + 31, so cluster 0 leads to sector 31. The root starts at
         // sector 19, which makes this its thirteenth sector. The empty entries in between do not
         // end the scan, so it gets this far.
         const std::size_t sector31 = 31 * 512;
         PokeDirectory(disk, sector31, "LOOP       ", 0);
         disk.Poke(sector31 + 32, RawEntry("IN31    TXT", 0x20, 0, 31));
     },
     {{Shown("IN31.TXT"), "31"}, {Shown("A.TXT"), "1"}}},
    {"a first cluster of 1, into the root's last sector, which holds the entry",
     [](Fat12Builder& disk) {
         // Cluster 1 leads to sector 32, the last of the root's 14 sectors. Unlike in the case
         // before, the file stands ahead of the looping entry.
         const std::size_t sector32 = 32 * 512;
         disk.Poke(sector32, RawEntry("IN32    TXT", 0x20, 0, 32));
         PokeDirectory(disk, sector32 + 32, "LOOP       ", 1);
     },
     {{Shown("IN32.TXT"), "32"}}},
    {"two directories in one sector",
     [](Fat12Builder& disk) {
         auto dira = disk.AddDirectory("DIRA");
         disk.AddFile(dira, "IN.TXT", Bytes(5));
         // No loop here: two sibling entries share one cluster. The first one met, DIRA, gets the
         // rows, and DIRB counts as leading to a directory already listed.
         disk.AddDirectory("DIRB").FirstCluster(static_cast<std::uint16_t>(dira.ClusterList()[0]));
     },
     {{InDir("DIRA") + Shown("IN.TXT"), "5"}}},
};

}  // namespace

TEST_P(ListingCycleTest, ADirectoryIsListedOncePerWalk) {
    Fat12Builder disk;
    GetParam().build(disk);
    const drive::SimulatedDrive& drive = Insert(disk);

    // Each case holds exactly one entry that must not be followed, so the same text with a count
    // of 1 fits them all.
    EXPECT_EQ(ShowFiles("1 directory entry leading back into a directory already listed (a "
                        "damaged disk) is not followed"),
              GetParam().rows);
    // Rows alone would not show a directory that was read again and then dropped; the drive's log
    // does.
    ExpectEachSectorReadOnce(drive);
}

INSTANTIATE_TEST_SUITE_P(Cycles, ListingCycleTest, testing::ValuesIn(kCycles));

TEST_F(WizardTest, TheWalkGoesThirtyTwoLevelsDeepAndTheDeepestRowRecovers) {
    Fat12Builder disk;
    Fat12Builder::Entry parent = disk.Root();
    CString prefix;
    std::vector<Row> expected;
    for (int level = 1; level <= 34; ++level) {
        // substr cuts "D01.TXT" down to "D01". Each new directory becomes the parent of the next,
        // so the tree is a single line of 34 levels.
        parent = disk.AddDirectory(parent, Numbered("D", level).substr(0, 3));
        disk.AddFile(parent, Numbered("F", level), Bytes(static_cast<std::size_t>(level)));
        prefix += InDir(Numbered("D", level).substr(0, 3));
        // Levels 33 and 34 are on the disk but must give no rows. Only level 33 is met and
        // refused; level 34 lies inside it and is never seen, which is why the box counts one
        // directory.
        if (level <= 32) {
            // Put at the front because each directory's file stands before its subdirectory: the
            // walk meets F01 first and F32 last, and the list reverses that.
            expected.insert(expected.begin(),
                            {prefix + Shown(Numbered("F", level)), std::to_string(level)});
        }
    }
    Insert(disk);

    std::vector<Row> rows;
    Run({[&](CPropertySheet& wizard) {
        ui::input::WizardNext(wizard);
        m_user.AnswerBox(
            "1 directory more than 32 levels deep is not listed; a file's path there still "
            "recovers",
            IDOK, "Recovery Wizard !!", MB_OK | MB_ICONEXCLAMATION);
        ui::input::Click(wizard, IDC_SHOW_FILES);
        rows = RowsOf(Page2().m_fileList);
        // Row 0 is F32.TXT, the deepest file listed, so its path runs through 32 directories.
        ui::input::SelectRows(Page2().m_fileList, {0});
        ExpectRecovered();
        ui::input::Click(wizard, IDC_RECOVER);
        ui::input::WizardFinish(wizard);
    }});

    EXPECT_EQ(rows, expected);
    // Each file's size is its level, so 32 bytes are due from level 32.
    EXPECT_EQ(m_dir.Read("F32.TXT"), Bytes(32));
}

namespace {

// The listing's rules over the bytes of an image whose every sector reads, as an independent
// account of what the list must show. A subdirectory's sectors: its first cluster, then its
// chain in the first FAT copy while the last cluster read holds no never-used slot and the link
// names a data cluster not read before.
std::vector<int> DirectorySectors(const std::vector<std::uint8_t>& image, int first,
                                  const std::set<int>& listed) {
    std::vector<int> sectors;
    std::set<int> own;
    // Ends on any image: each pass adds a cluster to own, and a link is followed only to a cluster
    // in 2-2848 that own does not yet hold.
    for (int cluster = first;;) {
        // Data cluster 2 is sector 33. Clusters 0 and 1 name no data cluster, yet the same sum
        // takes them to the root's last two sectors, 31 and 32.
        const int sector = cluster + 31;
        sectors.push_back(sector);
        own.insert(cluster);
        bool neverUsed = false;
        // A garbage entry can name a cluster past the disk, for example 2849, which gives sector
        // 2880. The bound keeps the image from being read beyond its end; such a sector is still
        // returned, and WalkImage skips it.
        for (int e = 0; e < 16 && sector < Fat12Builder::kSectors; ++e) {
            neverUsed = neverUsed || image[static_cast<std::size_t>(sector) * 512 + e * 32] == 0;
        }
        // A never-used slot means that the directory ends in this sector, so the link is not
        // looked at. A first cluster outside 2-2848 has no chain to follow.
        if (neverUsed || cluster < 2 || cluster > 2848) {
            return sectors;
        }
        // FAT12 packs two entries into three bytes, and the first FAT copy starts at byte 512. The
        // entry of cluster 40 begins at 512 + 60 and takes the low 12 bits of the pair; that of 41
        // begins at 512 + 61 and takes the high 12.
        const std::size_t at = 512 + static_cast<std::size_t>(cluster) * 3 / 2;
        const unsigned pair = image[at] | image[at + 1] << 8;
        const int next = static_cast<int>(cluster % 2 == 1 ? pair >> 4 : pair & 0xFFF);
        // The range check also covers the end-of-chain marks, which lie above 2848, and the free
        // mark 0. listed holds sectors, not clusters, hence the 31.
        if (next < 2 || next > 2848 || own.count(next) != 0 || listed.count(next + 31) != 0) {
            return sectors;
        }
        cluster = next;
    }
}

void WalkImage(const std::vector<std::uint8_t>& image, const std::vector<int>& sectors,
               const CString& prefix, int depth, std::set<int>& listed, std::vector<Row>& met) {
    // Must come before the entries are scanned, so that an entry leading back here is refused. The
    // set is shared by the whole walk, not just one branch, so a directory reached by two paths is
    // listed under the first only.
    listed.insert(sectors.begin(), sectors.end());
    for (const int s : sectors) {
        if (s >= Fat12Builder::kSectors) {
            continue;
        }
        const std::uint8_t* sector = &image[static_cast<std::size_t>(s) * 512];
        // Returns rather than skips: the remaining sectors of this directory are dropped too,
        // while the caller goes on with its own entries.
        if (sector[510] == 0x55 && sector[511] == 0xAA) {
            return;
        }
        for (int e = 0; e < 16; ++e) {
            const std::uint8_t* d = sector + e * 32;
            // The four first bytes that mark no file: ".", the deletion mark, never used, and a
            // space. A never-used entry is passed over like the others and does not end the scan.
            if (d[0] == 0x2E || d[0] == 0xE5 || d[0] == 0x00 || d[0] == 0x20) {
                continue;
            }
            // The explicit length keeps NUL bytes, which random names often contain.
            const CString name(reinterpret_cast<const char*>(d), 8);
            const CString ext(reinterpret_cast<const char*>(d + 8), 3);
            // Tested before the attribute values below, so an entry whose attribute is 0x1F counts
            // as a directory and not as a long name.
            if ((d[11] & 0x10) != 0) {
                const int cluster = d[26] | d[27] << 8;
                // The root is walked at depth 0, so a directory found at depth 31 is still entered
                // and one found at depth 32 is not.
                if (depth < 32 && listed.count(cluster + 31) == 0) {
                    WalkImage(image, DirectorySectors(image, cluster, listed), prefix + name + "\\",
                              depth + 1, listed, met);
                }
                continue;
            }
            // Compared as whole values, not as bits: 0x08 alone passes here and gives no row only
            // when its size is 0.
            if (d[11] == 0x0F || d[11] == 0x28) {
                continue;
            }
            // Each byte is widened before the shift, so that a high top byte does not run into the
            // sign of an int. The sum is then taken as signed, as the list shows it.
            const auto size = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(d[28]) | static_cast<std::uint32_t>(d[29]) << 8 |
                static_cast<std::uint32_t>(d[30]) << 16 | static_cast<std::uint32_t>(d[31]) << 24);
            // Negative sizes count as sizes; only 0 keeps a file out.
            if (size != 0) {
                met.push_back({prefix + name + "." + ext, std::to_string(size)});
            }
        }
    }
}

std::vector<Row> RowsByTheRules(const std::vector<std::uint8_t>& image) {
    std::set<int> listed;
    std::vector<Row> met;
    std::vector<int> root;
    // The root has no chain: its 14 sectors, 19 to 32, are fixed by the disk's layout.
    for (int s = Fat12Builder::kRootSector; s < Fat12Builder::kRootSector + 14; ++s) {
        root.push_back(s);
    }
    WalkImage(image, root, CString(), 0, listed, met);
    // Reversed once at the end, over the rows of all directories together, which also puts a
    // subdirectory's rows in their place among its parent's.
    std::reverse(met.begin(), met.end());
    return met;
}

struct GarbageCase {
    const char* what;
    // std::mt19937 gives the same sequence for a seed everywhere, so a failing image comes back on
    // each run.
    unsigned seed;
    // Every entry but the last of each sector made a directory on the disk: a walk that
    // reaches nearly every sector, and as deep as it may go.
    bool directoriesOnTheDisk;
};

void PrintTo(const GarbageCase& c, std::ostream* out) {
    *out << c.what;
}

class GarbageListingTest : public WizardTest, public testing::WithParamInterface<GarbageCase> {};

}  // namespace

TEST_P(GarbageListingTest, EndsAndListsWhatTheRulesGive) {
    // The rules' rows keep the bytes as they stand.
    const ScopedDiskCodePage programs(1252);
    std::mt19937 random(GetParam().seed);
    std::vector<std::uint8_t> image(Fat12Builder::kDiskBytes);
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(random());
    }
    if (GetParam().directoriesOnTheDisk) {
        for (std::size_t entry = 0; entry < image.size(); entry += 32) {
            // Offset 480 is the sixteenth and last entry of a sector. Without the directory bit it
            // can be a file, so that a sector full of directories may still give a row.
            if (entry % 512 == 480) {
                image[entry + 11] &= static_cast<std::uint8_t>(~0x10);
                continue;
            }
            image[entry + 11] |= 0x10;
            // Gives 0 to 2848, which is sector 31 to 2879, so these entries always lead to a
            // sector on the disk.
            const auto cluster = static_cast<std::uint16_t>(random() % 2849);
            image[entry + 26] = static_cast<std::uint8_t>(cluster);
            image[entry + 27] = static_cast<std::uint8_t>(cluster >> 8);
        }
    }
    Insert(image);

    // What is left out depends on the random bytes, so the text expected in the box is taken from
    // LeftOut() and not written here.
    const CString leftOut = LeftOut();
    ASSERT_FALSE(leftOut.empty()) << "garbage leaves something out";
    const std::vector<Row> rows = ShowFiles(leftOut);

    EXPECT_FALSE(rows.empty());
    // The expected rows come from a second walk, straight over the image, which shares no reading
    // or caching with the page.
    EXPECT_EQ(rows, RowsByTheRules(image));
    ExpectEachSectorReadOnce(Drive());
    if (GetParam().directoriesOnTheDisk) {
        // The walk met its depth bound: the longest path has 32 directories before the file.
        std::size_t longest = 0;
        for (const Row& row : rows) {
            longest = std::max(longest, row.first.size());
        }
        // Each directory takes 9 characters, 8 of name and the backslash, and the file 12 with its
        // dot: 32 * 9 + 12 = 300. A shorter longest path would mean that the depth limit was never
        // reached.
        EXPECT_EQ(longest, 32 * 9 + 12u);
    }
}

INSTANTIATE_TEST_SUITE_P(RandomBytes, GarbageListingTest,
                         testing::Values(GarbageCase{"random bytes", 1, false},
                                         GarbageCase{"other random bytes", 2, false},
                                         GarbageCase{"random bytes, directories all over the disk",
                                                     3, true}));
