// The quorvane-cli executable run from bash, on images made by the test builder and by
// mkfs.fat with mtools.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/cli/CliShell.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

// Fills the bytes up with zeros to a whole number of 512-byte sectors: 1000 bytes become 1024,
// while 1536 stay 1536 and an empty file stays empty.
std::string Padded(const std::vector<std::uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    text.resize((text.size() + 511) / 512 * 512, '\0');
    return text;
}

// Passes every line of list back to recover, each row into a folder of its own (out/1, out/2,
// ...), and recovers --all into all/.
constexpr const char* kRoundTrip = R"(
"$CLI" --drive disk.img list >list.txt || exit 10
i=0
while IFS= read -r line; do
    i=$((i + 1))
    mkdir -p "out/$i"
    "$CLI" --drive disk.img --dest "out/$i" recover "${line%$'\t'*}" >/dev/null || exit 11
done <list.txt
mkdir all
"$CLI" --drive disk.img --dest all recover --all >all.out 2>all.err || exit 12
)";

// The one file in a folder.
std::string OnlyFile(const TempDir& dir, const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / folder)) {
        names.push_back(entry.path().filename().string());
    }
    // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and so do not
    // compile in a function that returns a string. An empty folder gives "", which then fails the
    // caller's comparison of names as well.
    EXPECT_EQ(names.size(), 1u) << folder;
    return names.empty() ? "" : names[0];
}

// The sizes are chosen around the sector: 512 fills one exactly, 4097 needs a ninth sector for its
// last byte, and 300000 runs over 586 sectors. The same LETTER.TXT in two folders shows that a row
// is found by its path and not by its name alone.
TEST(CliBinary, EveryListedRowRecoversByteForByteOnANestedBuiltDisk) {
    TempDir dir;
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    auto year = disk.AddDirectory(docs, "2024");
    auto deep = disk.AddDirectory(year, "DEEP");
    auto old = disk.AddDirectory("OLD");
    const std::vector<std::uint8_t> big = Bytes(300000, 1);
    disk.AddFile("BIG.BIN", big);
    disk.AddFile(docs, "LETTER.TXT", Bytes(1000, 2));
    disk.AddFile(year, "PLAN.DOC", Bytes(4097, 3));
    disk.AddFile(deep, "NOTE.TXT", Bytes(512, 4));
    disk.AddFile(old, "LETTER.TXT", Bytes(77, 5));
    // RawName sets the eleven bytes of the directory entry, eight for the name and three for the
    // extension, in place of X.TXT. 0xE5 marks a deleted entry only as the first byte, so in
    // second place it is an ordinary character. The literal is split because B is a hex digit and
    // would be read as part of the escape.
    disk.AddFile(old, "X.TXT", Bytes(20, 6))
        .RawName(
            "A\xE5"
            "B     TXT");
    disk.AddFile("README", Bytes(3, 7));
    ASSERT_TRUE(disk.WriteImage("disk.img"));

    // The script cuts each row at its last tab, so "README  .   " goes back to recover with its
    // filling spaces. IFS= and read -r keep those spaces and the backslashes. Statuses 10, 11 and
    // 12 tell whether list, a single recover or --all failed.
    const Shell run = Bash(kRoundTrip);
    ASSERT_EQ(run.status, 0) << run.err;
    // Within each directory the entry added last is listed first, and a subdirectory's rows stand
    // at its own place. README was added last and so leads; DOCS was added first and ends the
    // list.
    EXPECT_EQ(ReadFile("list.txt"),
              "README  .   \t3\n"
              "BIG     .BIN\t300000\n"
              "OLD     \\A\xE5"
              "B     .TXT\t20\n"
              "OLD     \\LETTER  .TXT\t77\n"
              "DOCS    \\LETTER  .TXT\t1000\n"
              "DOCS    \\2024    \\PLAN    .DOC\t4097\n"
              "DOCS    \\2024    \\DEEP    \\NOTE    .TXT\t512\n");
    // Each named without its filling spaces and cut at its size.
    const struct {
        // The name on the host, where the raw byte 0xE5 of the listing has become the two UTF-8
        // bytes C3 A5.
        std::string name;
        // The path below all/, with the disk's directories as folders.
        std::string inTree;
        std::vector<std::uint8_t> bytes;
    } rows[] = {{"README", "README", Bytes(3, 7)},
                {"BIG.BIN", "BIG.BIN", big},
                {"A\xC3\xA5"
                 "B.TXT",
                 "OLD/A\xC3\xA5"
                 "B.TXT",
                 Bytes(20, 6)},
                {"LETTER.TXT", "OLD/LETTER.TXT", Bytes(77, 5)},
                {"LETTER.TXT", "DOCS/LETTER.TXT", Bytes(1000, 2)},
                {"PLAN.DOC", "DOCS/2024/PLAN.DOC", Bytes(4097, 3)},
                {"NOTE.TXT", "DOCS/2024/DEEP/NOTE.TXT", Bytes(512, 4)}};
    // Row i is checked against folder i + 1, the line number in list.txt, so the rows have to stay
    // in the order of the listing.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string folder = "out/" + std::to_string(i + 1);
        const std::string bytes(rows[i].bytes.begin(), rows[i].bytes.end());
        // Checks the name and also that nothing else was written beside the recovered file.
        EXPECT_EQ(OnlyFile(dir, folder), rows[i].name);
        EXPECT_EQ(ReadFile(folder + "/" + rows[i].name), bytes) << folder;
        // --all: the same files in the disk's tree.
        EXPECT_EQ(ReadFile("all/" + rows[i].inTree), bytes) << rows[i].inTree;
    }
    EXPECT_EQ(ReadFile("all.err"), "quorvane-cli: 7 files whole, 0 damaged, 0 failed\n");
    // The top of the tree holds README, BIG.BIN, OLD and DOCS, and nothing more.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "all"), {}), 4);
}

TEST(CliBinary, EveryListedRowRecoversOnAnMtoolsDisk) {
    TempDir dir;
    // The contents are random on each run, so the files stay in the folder to be compared with
    // later. The 1440 given to mkfs.fat counts blocks of 1024 bytes, which makes an image of
    // 1474560 bytes.
    const Shell made = Bash(R"(
set -e
head -c 1300 /dev/urandom >ONE.BIN
head -c 5000 /dev/urandom >TWO.DAT
head -c 20000 /dev/urandom >THREE.TXT
mkfs.fat -C disk.img 1440 >/dev/null
mmd -i disk.img ::/SUB ::/SUB/DEEP
mcopy -i disk.img ONE.BIN ::/ONE.BIN
mcopy -i disk.img TWO.DAT ::/SUB/TWO.DAT
mcopy -i disk.img THREE.TXT ::/SUB/DEEP/THREE.TXT
)");
    // set -e ends the script at its first failing command, so a failure in any of these steps, not
    // just a missing tool, skips the test. The script's stderr tells which it was.
    if (made.status != 0) {
        GTEST_SKIP() << "mkfs.fat or mtools missing: " << made.err;
    }
    const Shell run = Bash(kRoundTrip);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile("list.txt"),
              "ONE     .BIN\t1300\n"
              "SUB     \\TWO     .DAT\t5000\n"
              "SUB     \\DEEP    \\THREE   .TXT\t20000\n");
    // Each pair is the file's name, for both the source and out/N, and its path below all/. The
    // order is that of list.txt.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"ONE.BIN", "ONE.BIN"}, {"TWO.DAT", "SUB/TWO.DAT"}, {"THREE.TXT", "SUB/DEEP/THREE.TXT"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The source is still untouched here, because the recovered copies went into out/ and all/
        // and not beside it.
        const std::string original = ReadFile(rows[i].first);
        EXPECT_EQ(ReadFile("out/" + std::to_string(i + 1) + "/" + rows[i].first), original)
            << rows[i].first;
        EXPECT_EQ(ReadFile("all/" + rows[i].second), original) << rows[i].second;
    }
    EXPECT_EQ(ReadFile("all.err"), "quorvane-cli: 3 files whole, 0 damaged, 0 failed\n");
}

// A tree of long names, 8.3 names and lower-case 8.3 names copied onto a disk by mtools, some in
// scripts that Windows-1252 lacks, and what mcopy -s copies off it again (mc/).
constexpr const char* kLongNamedDisk = R"(
set -e
# mtools reads the names of other scripts in the locale's encoding.
export LC_ALL=C.UTF-8
mkdir -p src/Letters/Old\ ones src/photos
head -c 1300 /dev/urandom >"src/Letters/Dear John.txt"
head -c 512 /dev/urandom >"src/Letters/Old ones/1999 summer.doc"
head -c 30000 /dev/urandom >src/photos/IMG_0001.JPEG
head -c 7 /dev/urandom >src/README
head -c 100 /dev/urandom >src/short.c
head -c 9 /dev/urandom >src/Makefile
head -c 900 /dev/urandom >src/archive.tar.gz
mkdir -p src/Папка
head -c 300 /dev/urandom >"src/Папка/файл.txt"
head -c 200 /dev/urandom >"src/Łódź straße.txt"
head -c 100 /dev/urandom >"src/Ελληνικά.txt"
mkfs.fat -C disk.img 1440 >/dev/null
mcopy -s -i disk.img src/* ::/
mkdir mc && mcopy -s -n -i disk.img ::/* mc/
)";

// A disk made by mtools with long names and nested directories: --all gives the tree that
// mcopy -s copies off it, names, sizes and bytes.
TEST(CliBinary, AllGivesTheTreeThatMcopyCopies) {
    TempDir dir;
    const Shell made = Bash(kLongNamedDisk);
    if (made.status != 0) {
        GTEST_SKIP() << "mkfs.fat or mtools missing: " << made.err;
    }
    const Shell run = Bash(R"(
mkdir all
"$CLI" --drive disk.img --dest all --quiet recover --all || exit 10
diff -r mc all || exit 11
diff -r src all || exit 12
)");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
}

// On a disk that mtools filled with long names: every row of list --long, passed back, recovers
// what mcopy copies off the disk; so does a path of long names, in any case, or of both kinds of
// name, the output then named by the long name the path gave.
TEST(CliBinary, LongNamesInAPathRecoverWhatMcopyCopies) {
    TempDir dir;
    const Shell made = Bash(kLongNamedDisk);
    if (made.status != 0) {
        GTEST_SKIP() << "mkfs.fat or mtools missing: " << made.err;
    }
    const Shell run = Bash(R"sh(
"$CLI" --drive disk.img list --long >list.txt || exit 10
tail -n +3 list.txt >rows.txt
i=0
while IFS= read -r line; do
    i=$((i + 1))
    path=$(printf %s "$line" | cut -f1)
    long=$(printf %s "$line" | cut -f3)
    mkdir -p "rows/$i"
    "$CLI" --drive disk.img --dest "rows/$i" recover "$path" </dev/null >/dev/null || exit 11
    made=$(ls "rows/$i")
    cmp "rows/$i/$made" "$(find mc -type f -iname "${long:-$made}")" || exit 12
done <rows.txt
echo "$i rows"
n=0
while IFS= read -r path; do
    n=$((n + 1))
    mkdir -p "long/$n"
    "$CLI" --drive disk.img --dest "long/$n" recover "$path" </dev/null >/dev/null || exit 13
    ls "long/$n"
done <<'PATHS'
Letters\Dear John.txt
letters/OLD ONES/1999 Summer.DOC
LETTERS\Old ones\1999SU~1.DOC
letters\OLDONE~1\1999 summer.doc
makefile
ARCHIVE.TAR.GZ
папка\ФАЙЛ.TXT
ŁÓDŹ STRAßE.TXT
PATHS
)sh");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "10 rows\n"
              "Dear John.txt\n"
              "1999 summer.doc\n"
              "1999SU~1.DOC\n"
              "1999 summer.doc\n"
              "Makefile\n"
              "archive.tar.gz\n"
              "файл.txt\n"
              "Łódź straße.txt\n");
    for (const auto& [output, original] : std::vector<std::pair<std::string, std::string>>{
             {"long/1/Dear John.txt", "mc/Letters/Dear John.txt"},
             {"long/2/1999 summer.doc", "mc/Letters/Old ones/1999 summer.doc"},
             {"long/3/1999SU~1.DOC", "mc/Letters/Old ones/1999 summer.doc"},
             {"long/4/1999 summer.doc", "mc/Letters/Old ones/1999 summer.doc"},
             {"long/5/Makefile", "mc/Makefile"},
             {"long/6/archive.tar.gz", "mc/archive.tar.gz"},
             {"long/7/файл.txt", "mc/Папка/файл.txt"},
             {"long/8/Łódź straße.txt", "mc/Łódź straße.txt"}}) {
        EXPECT_FALSE(ReadFile(original).empty()) << original;
        EXPECT_EQ(ReadFile(output), ReadFile(original)) << output;
    }
}

// A damaged disk: --report gives one line per file for scripts, the summary ends the run and
// the status is 3.
TEST(CliBinary, AReportLinePerFileAndStatusThreeForDamage) {
    TempDir dir;
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    auto letter = disk.AddFile(docs, "LETTER.TXT", Bytes(2000, 2));
    disk.AddFile("GOOD.TXT", Bytes(100, 3));
    disk.AddFile("SHORT.TXT", Bytes(3000, 4)).Clusters({300, 301});
    ASSERT_TRUE(disk.WriteImage("disk.img"));
    const int bad = letter.Sector(1);
    std::ofstream("disk.map") << "0 +\n0x0 0x" << std::hex << bad * 512 << " +\n0x" << bad * 512
                              << " 0x200 -\n0x" << (bad + 1) * 512 << " 0x"
                              << (2880 - bad - 1) * 512 << " +\n";
    const Shell run = Bash(R"(
mkdir all
"$CLI" --drive disk.img --bad-map disk.map --dest all --report report.txt --quiet recover --all
)");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "quorvane-cli: DOCS\\LETTER.TXT: 1 of 4 sectors unreadable, bytes 512-1023 are "
              "filler\n"
              "quorvane-cli: SHORT.TXT: short chain: it ends after 2 of 6 sectors; 1024 of 3000 "
              "bytes recovered\n"
              "quorvane-cli: 1 file whole, 2 damaged, 0 failed\n");
    EXPECT_EQ(
        ReadFile("report.txt"),
        "# quorvane-cli report 2\n"
        "damaged\tDOCS    \\LETTER  "
        ".TXT\tDOCS/LETTER.TXT\t2000\t2000\t512-1023\tfiller\t2001-01-01T12:00:00\n"
        "whole\tGOOD    .TXT\tGOOD.TXT\t100\t100\t-\t-\t2001-01-01T12:00:00\n"
        "damaged\tSHORT   .TXT\tSHORT.TXT\t3000\t1024\t-\tshort-chain\t2001-01-01T12:00:00\n");
    const Shell one =
        Bash("\"$CLI\" --drive disk.img --bad-map disk.map --report one.txt recover GOOD.TXT");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(ReadFile("one.txt"),
              "# quorvane-cli report "
              "2\nwhole\tGOOD.TXT\tGOOD.TXT\t100\t100\t-\t-\t2001-01-01T12:00:00\n");
}

// Drive A: as the system lets a user reach it: a file the user may not read is said to be so,
// naming who may read it, with status 2, rather than reported as a damaged directory.
TEST(CliBinary, AnImageTheUserMayNotReadIsSaidSoWithStatusTwo) {
    TempDir dir;
    // Changing the user id needs privileges, so this tries it on a command that does nothing
    // before relying on it.
    if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0) {
        GTEST_SKIP() << "cannot run a command as an unprivileged user here";
    }
    ASSERT_TRUE(Fat12Builder().WriteImage("private.img"));
    ASSERT_TRUE(Fat12Builder().WriteImage("shared.img"));
    // The folder is opened to all so that the other user gets as far as the image, and only the
    // image's own mode refuses it. Each status is echoed because the script's exit status is just
    // that of its last command; 77 is kept for a missing floppy group.
    const Shell run = Bash(R"(
chmod 755 .
chmod 600 private.img
chgrp floppy shared.img 2>/dev/null || exit 77
chmod 640 shared.img
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
as_nobody "$CLI" --drive private.img list; echo "status $?"
as_nobody "$CLI" --drive shared.img list; echo "status $?"
)");
    if (run.status == 77) {
        GTEST_SKIP() << "no floppy group here";
    }
    // The two lines must follow each other directly, so neither list may print anything to stdout
    // before its status.
    EXPECT_NE(run.out.find("status 2\nstatus 2\n"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.err.find("quorvane-cli: cannot read private.img: Permission denied; only its "
                           "owner may read it (or root: sudo)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("quorvane-cli: cannot read shared.img: Permission denied; members of "
                           "the group floppy may read it (sudo adduser \"$USER\" floppy, then log "
                           "in again)\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Root Directory"), std::string::npos) << run.err;
}

// Loop devices stand in for floppy drives: a 2.88 MB disk is refused as a wrong-size image is,
// and a write-protected 1.44 MB one reads on the per-sector path, FAT fallback and all.
TEST(CliBinary, BlockDevicesOfTheWrongSizeAreRefusedAndWriteProtectedOnesRead) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("OTHER.BIN", Bytes(512 * 6, 2));
    const auto original = Bytes(512 * 5 + 100, 1);
    disk.AddFile("FRAG.BIN", original).Clusters({60, 40, 70, 41, 80, 3});
    ASSERT_TRUE(disk.WriteImage("disk.img"));
    // The first FAT sector and the last root directory sector, which holds no entry: read as
    // one run, the root directory would fail whole and the file would not be found.
    std::ofstream("disk.map") << "0 +\n0x0 0x200 +\n0x200 0x200 -\n0x400 0x3C00 +\n0x4000 0x200 "
                                 "-\n0x4200 0x163E00 +\n";
    const Shell run = Bash(R"(
head -c 2097152 /dev/zero >ed.img
big=$(losetup -f --show ed.img 2>/dev/null) || exit 77
ro=$(losetup -r -f --show disk.img 2>/dev/null) || { losetup -d "$big"; exit 77; }
"$CLI" --drive "$big" list; echo "status $?"
"$CLI" --drive "$ro" --bad-map disk.map recover FRAG.BIN; echo "status $?"
losetup -d "$big" "$ro"
)");
    if (run.status == 77) {
        GTEST_SKIP() << "no loop devices here";
    }
    EXPECT_NE(run.err.find(" is a block device of 2097152 bytes, not a floppy (163840 (160 KB), "
                           "184320 (180 KB), 327680 (320 KB), 368640 (360 KB), 737280 (720 KB), "
                           "1228800 (1.2 MB), 1474560 (1.44 MB), 1720320 (1.68 MB), 1763328 "
                           "(1.72 MB), 2949120 (2.88 MB) bytes)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("status 2\nRecovery Wizard !!: \nFile Recovered !\nstatus 0\n"),
              std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(ReadFile("FRAG.BIN"), std::string(original.begin(), original.end()));
    EXPECT_NE(run.err.find("FRAG.BIN: the FAT was read from its second copy"), std::string::npos)
        << run.err;
}

struct OutcomeCase {
    const char* name;
    const char* path;  // as bash words
    int status;
    // Both texts are compared whole, so an unexpected extra line fails the case too.
    const char* out;
    const char* err;
};

class CliBinaryOutcomes : public testing::TestWithParam<OutcomeCase> {};

// A folder named TAKEN.TXT stands where the file of that name would be written, which is how the
// case for an output that cannot be created comes about. The path is pasted in unquoted, so a case
// brings its own bash quoting and may put options before it, as Quiet does.
TEST_P(CliBinaryOutcomes, OutputAndExitStatus) {
    const OutcomeCase& c = GetParam();
    TempDir dir;
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    disk.AddFile(docs, "LETTER.TXT", Bytes(1000, 2));
    disk.AddFile("TAKEN.TXT", Bytes(10, 3));
    ASSERT_TRUE(disk.WriteImage("disk.img"));
    const Shell run = Bash(std::string("mkdir TAKEN.TXT\n\"$CLI\" --drive disk.img recover ") +
                           c.path + " </dev/null");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBinaryOutcomes,
    testing::Values(
        OutcomeCase{"Recovered", "'docs\\letter.txt'", 0,
                    "Recovery Wizard !!: \nFile Recovered !\n", ""},
        OutcomeCase{"ListedForm", "$'DOCS    \\\\LETTER  .TXT'", 0,
                    "Recovery Wizard !!: \nFile Recovered !\n", ""},
        OutcomeCase{"NotEightDotThree", "MYFILE.TEXT", 1,
                    "quorvane-cli: File name format invalid ! \n-->Please use dos 8.3 format<-- \n",
                    ""},
        OutcomeCase{"SlashesAndADrive", "'A:/DOCS/LETTER.TXT'", 0,
                    "Recovery Wizard !!: \nFile Recovered !\n", ""},
        OutcomeCase{"Quiet", "--quiet DOCS/LETTER.TXT", 0, "", ""},
        OutcomeCase{"NotFound", "'A:\\LETTER.TXT'", 1, "",
                    "Recovery failed !!: Sorry Quorvane can't recover the given file !!\nClick "
                    "'Next' and see the list of recoverable files ...\n"
                    "quorvane-cli: A:\\LETTER.TXT: not found on the floppy; see: quorvane-cli "
                    "list\n"},
        OutcomeCase{"OutputCannotBeCreated", "TAKEN.TXT", 1, "",
                    "Quorvane Error ...: Error openig file for writing ...can't open file !!\n"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

TEST(CliBinary, BadSectorsOfTheMapReadAsSpacesWithANoteAndStatusThree) {
    TempDir dir;
    Fat12Builder disk;
    // 1536 bytes are exactly three sectors, so the middle one is bad and has good data on both
    // sides.
    auto file = disk.AddFile("DATA.BIN", Bytes(1536, 9));
    ASSERT_TRUE(disk.WriteImage("disk.img"));
    const int bad = file.Sector(1);
    std::ofstream("disk.map") << "0 +\n0x0 0x" << std::hex << bad * 512 << " +\n0x" << bad * 512
                              << " 0x200 -\n0x" << (bad + 1) * 512 << " 0x"
                              << (2880 - bad - 1) * 512 << " +\n";
    const Shell run = Bash("\"$CLI\" --drive disk.img --bad-map disk.map recover DATA.BIN");
    EXPECT_EQ(run.status, 3) << run.err;
    // The engine's words stay those of the dialogs; the tool adds its own.
    EXPECT_EQ(run.out, "Recovery Wizard !!: \nFile Recovered !\n");
    EXPECT_EQ(run.err,
              "quorvane-cli: DATA.BIN: 1 of 3 sectors unreadable, bytes 512-1023 are filler\n");
    // The bad sector is replaced by 512 spaces at offset 512, so the file keeps its length and the
    // third sector stays at offset 1024. Padded adds nothing at this size.
    std::string expected = Padded(Bytes(1536, 9));
    expected.replace(512, 512, std::string(512, ' '));
    EXPECT_EQ(ReadFile("DATA.BIN"), expected);
}

struct UsageCase {
    const char* name;
    const char* args;
    // The first line of stderr without its "quorvane-cli: " prefix.
    std::string reason;
    bool usage;  // a command-line error: the usage follows the reason
};

class CliBinaryUsage : public testing::TestWithParam<UsageCase> {};

// The arguments are pasted in unquoted, so bash splits them into words. Each case gets a whole and
// a short image, whichever of them it names.
TEST_P(CliBinaryUsage, ReasonAndStatusTwo) {
    TempDir dir;
    ASSERT_TRUE(Fat12Builder().WriteImage("disk.img"));
    // An image cut short, as a copy that stopped early leaves it.
    std::filesystem::copy_file("disk.img", "short.img");
    std::filesystem::resize_file("short.img", 1000000);
    const Shell run = Bash(std::string("\"$CLI\" ") + GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // With no newline in the text find gives npos, and substr then takes all of it.
    const std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(first, "quorvane-cli: " + GetParam().reason);
    if (GetParam().usage) {
        // 28 is the length of the expected text with its newline. Only the start of the usage is
        // compared, so its options can change without touching this test.
        EXPECT_EQ(run.err.substr(first.size(), 28), "\nUsage: quorvane-cli [--driv");
    } else {
        // Errors about files and devices print their one line and nothing after it.
        EXPECT_EQ(run.err, first + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBinaryUsage,
    testing::Values(
        UsageCase{"UnknownCommand", "--drive disk.img restore", "unknown command restore", true},
        UsageCase{"MissingPath", "--drive disk.img recover", "recover needs a PATH or --all", true},
        UsageCase{"EmptyPath", "--drive disk.img recover ''", "PATH: must not be empty", true},
        UsageCase{"NoSuchDrive", "--drive nothing.img list",
                  "nothing.img: No such file or directory", false},
        UsageCase{"DriveIsADirectory", "--drive . list",
                  ". is neither a floppy image file nor a block device", false},
        UsageCase{"ShortImage", "--drive short.img list",
                  "short.img is not a floppy image (1000000 bytes; a floppy image holds 163840 "
                  "(160 KB), 184320 (180 KB), 327680 (320 KB), 368640 (360 KB), 737280 (720 KB), "
                  "1228800 (1.2 MB), 1474560 (1.44 MB), 1720320 (1.68 MB), 1763328 (1.72 MB), "
                  "2949120 (2.88 MB) bytes); drive A: must be a whole disk: if short.img is one "
                  "cut short, copy it and pad the copy with zeros to 1474560 bytes (a 1.44 MB "
                  "disk) (truncate -s 1474560 COPY), then give the copy as --drive; its missing "
                  "end reads as zeros",
                  false},
        UsageCase{"UnreadableMap", "--drive disk.img --bad-map nothing.map list",
                  "bad-sector map nothing.map: No such file or directory", false}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// The way on that the refusal of a short image gives: its copy, padded, is read; the original
// is left as it was.
TEST(CliBinary, AShortImageIsReadOnceACopyOfItIsPadded) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(100, 5));
    ASSERT_TRUE(disk.WriteImage("short.img"));
    // The cut takes away the end of the disk. The FAT and root directory that list needs lie at
    // its start and survive.
    std::filesystem::resize_file("short.img", 1000000);
    EXPECT_EQ(Bash("\"$CLI\" --drive short.img list").status, 2);
    // Joined with && so that a failing cp or truncate shows up in the status and list does not run
    // on a bad copy.
    const Shell run =
        Bash("cp short.img COPY && truncate -s 1474560 COPY && \"$CLI\" --drive COPY list");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "A       .TXT\t100\n");
    EXPECT_EQ(std::filesystem::file_size("short.img"), 1000000u);
}

TEST(CliBinary, VersionAndHelp) {
    TempDir dir;
    const Shell version = Bash("\"$CLI\" --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvane-cli 1.2\n");
    const Shell help = Bash("\"$CLI\" --help");
    EXPECT_EQ(help.status, 0);
    // Only a fragment of the help is checked, which leaves the rest of its wording free; the
    // version line is compared exactly.
    EXPECT_NE(help.out.find("recover PATH"), std::string::npos) << help.out;
}

}  // namespace

namespace {

// The drive's image lies in the destination under the name of a file on the disk: recovering
// that file, one by one or with --all, never replaces or writes the image, whatever name or link
// reaches it.
TEST(CliBinary, TheDrivesOwnImageInTheDestinationIsNeverReplaced) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("DATA.BIN", Bytes(700, 5));
    disk.AddFile("COPY.BIN", Bytes(300, 6));
    ASSERT_TRUE(disk.WriteImage("DATA.BIN"));
    // A second name for the same file, so a check that compared names alone would let COPY.BIN
    // through and write over the image.
    std::filesystem::create_hard_link("DATA.BIN", "COPY.BIN");
    // Taken before the first run, so that any later change to the image shows.
    const std::string image = ReadFile("DATA.BIN");

    // Without --dest the file goes to the current folder, where the image already has its name. A
    // single recover then fails, whereas --all below picks a free name and succeeds.
    const Shell one = Bash("\"$CLI\" --drive DATA.BIN recover DATA.BIN");
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err, "Quorvane Error ...: Error openig file for writing ...can't open file !!\n");
    const Shell linked = Bash("\"$CLI\" --drive DATA.BIN recover 'COPY    .BIN'");
    EXPECT_EQ(linked.status, 1);

    const Shell all = Bash("\"$CLI\" --drive DATA.BIN recover --all");
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err,
              "quorvane-cli: DATA.BIN is drive A:'s own file; this file is saved as DATA~2.BIN\n"
              "quorvane-cli: COPY.BIN is drive A:'s own file; this file is saved as COPY~2.BIN\n"
              "quorvane-cli: 2 files whole, 0 damaged, 0 failed\n");
    EXPECT_EQ(ReadFile("DATA.BIN"), image);
    EXPECT_EQ(ReadFile("COPY.BIN"), image);
    // Writing a new file and renaming it over either name would leave the count at 1; two means
    // both names still lead to the same file.
    EXPECT_EQ(std::filesystem::hard_link_count("DATA.BIN"), 2u);
    const auto copy = Bytes(300, 6);
    const auto data = Bytes(700, 5);
    EXPECT_EQ(ReadFile("COPY~2.BIN"), std::string(copy.begin(), copy.end()));
    EXPECT_EQ(ReadFile("DATA~2.BIN"), std::string(data.begin(), data.end()));
}

// A destination that fills up stops --all at the first file that finds no room, with one
// message and status 1; what was written stays. The destination is a small file system of its
// own, mounted in a user namespace.
TEST(CliBinary, AFullDestinationStopsTheRunAtOnce) {
    TempDir dir;
    // Mounting needs root rights, which unshare -r gives inside a namespace of its own. Systems
    // that forbid this skip the test.
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no user namespace to mount a small file system in";
    }
    Fat12Builder disk;
    for (int i = 0; i < 6; ++i) {
        // 200 sectors are 102400 bytes. Each file is made with a different second argument.
        disk.AddFile("F" + std::to_string(i) + ".BIN",
                     Bytes(200 * 512, static_cast<std::uint8_t>(i)));
    }
    ASSERT_TRUE(disk.WriteImage("disk.img"));
    std::filesystem::create_directory("small");
    // The mount is seen only inside the namespace and goes away with it, so ls and du have to run
    // in the same bash as the recovery.
    const Shell run = Bash(
        "unshare -rm bash -c 'mount -t tmpfs -o size=256k none small && "
        "\"$CLI\" --drive disk.img --dest small recover --all; echo \"status $?\"; ls -A small; "
        "du -b small/* | cut -f1'");
    EXPECT_NE(run.out.find("status 1\n"), std::string::npos) << run.out << run.err;
    // 256 KB takes two files of 100 KB and part of a third.
    EXPECT_EQ(run.err,
              "Quorvane Error ...: Error writing file ...the recovered file is incomplete !!\n"
              "quorvane-cli: the destination is full (No space left on device): stopping; what "
              "was written stays\n"
              "quorvane-cli: 2 files whole, 0 damaged, 1 failed\n");
    // F0 and F1 whole, F2 as far as it got.
    EXPECT_NE(run.out.find("status 1\nF0.BIN\nF1.BIN\nF2.BIN\n"), std::string::npos) << run.out;
    // du -b gives sizes in bytes. 262144 less two files of 102400 leaves at most 57344 for F2,
    // whose exact size is left unchecked.
    EXPECT_NE(run.out.find("\n102400\n102400\n"), std::string::npos) << run.out;
    // The run must not go on to the fourth file once the third has found no room.
    EXPECT_EQ(run.out.find("recovering F3"), std::string::npos) << run.out;
}

// SIGTERM while the tool waits on the terminal for the answer before copy-image's first write:
// it ends the run as No would (the floppy untouched, no file left behind, the report written
// out), with the shell's status for the signal. The tool is run on a terminal of its own and the
// signal sent once the question is there, so nothing waits for a time.
TEST(CliBinary, SigtermDuringTheQuestionEndsTheRunWithStatus143) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("A.TXT", Bytes(100));
    ASSERT_TRUE(disk.WriteImage("disk.img"));
    const std::string before = ReadFile("disk.img");
    Fat12Builder other;
    other.AddFile("B.TXT", Bytes(200));
    ASSERT_TRUE(other.WriteImage("in.img"));

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(QUORVANE_CLI, QUORVANE_CLI, "--drive", "disk.img", "--report", "r.txt", "copy-image",
              "in.img", static_cast<char*>(nullptr));
        _exit(127);
    }
    // A test that fails on the way leaves no tool waiting on its terminal.
    struct Reaper {
        pid_t pid;
        int terminal;
        ~Reaper() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            close(terminal);
        }
    } reaper{child, terminal};
    std::string shown;
    char buffer[512];
    ssize_t got = 0;
    while (shown.find("[n]? ") == std::string::npos &&
           (got = read(terminal, buffer, sizeof buffer)) > 0) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    ASSERT_NE(shown.find("Overwrite the floppy in drive A: ?"), std::string::npos) << shown;
    ASSERT_EQ(kill(child, SIGTERM), 0);
    // Should the signal come before the tool reads, this answers the question as its default
    // does, and the run ends the same way.
    ASSERT_EQ(write(terminal, "\n", 1), 1);
    while ((got = read(terminal, buffer, sizeof buffer)) > 0) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    reaper.pid = 0;
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 143) << shown;
    EXPECT_NE(shown.find("copy-image: nothing was written to drive A:"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("quorvane-cli: interrupted by SIGTERM: the run stopped there"),
              std::string::npos)
        << shown;
    EXPECT_EQ(ReadFile("disk.img"), before);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"disk.img", "in.img", "r.txt"}));
    EXPECT_EQ(ReadFile("r.txt"), "# quorvane-cli report 2\n");
}

}  // namespace
