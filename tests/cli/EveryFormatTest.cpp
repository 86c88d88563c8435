// quorvane-cli on disks of every standard size and of the other layouts formatters write, each
// compared with what mtools reads off the same image.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/cli/CliShell.h"
#include "tests/support/TempDir.h"

namespace {

// Fills the disk.img that the format command made: nested folders with long names, a file
// fragmented around another (it fills the clusters of a file deleted before it was copied, then
// goes on past the file after them), and a deleted file whose clusters nothing took since; each
// file keeps a time of its own.
constexpr const char* kFill = R"(
set -e
mlabel -i disk.img ::QUORVANE
head -c 3000 /dev/urandom >first
head -c 1500 /dev/urandom >gap
head -c 700 /dev/urandom >after
head -c 20000 /dev/urandom >big
head -c 2100 /dev/urandom >gone
touch -d '1994-05-17 13:45:30' first
touch -d '1999-12-31 23:59:58' after
touch -d '2003-02-01 08:00:00' big
mmd -i disk.img "::/Long Folder Name" "::/Long Folder Name/Inner"
mcopy -m -i disk.img first "::/Long Folder Name/first file.bin"
mcopy -i disk.img gap ::/GAP.BIN
mcopy -m -i disk.img after ::/AFTER.BIN
mdel -i disk.img ::/GAP.BIN
mcopy -m -i disk.img big "::/Long Folder Name/Inner/fragmented data.bin"
mcopy -i disk.img gone ::/GONE.TXT
mdel -i disk.img ::/GONE.TXT
mshowfat -i disk.img "::/Long Folder Name/Inner/fragmented data.bin" >fragments
mkdir mc && mcopy -s -n -i disk.img ::/* mc/
)";

// What list --long shows of those files.
constexpr const char* kRows =
    "AFTER   .BIN\t700\t\t1999-12-31T23:59:58\t-----A\n"
    "LONGFO~1\\FIRSTF~1.BIN\t3000\tfirst file.bin\t1994-05-17T13:45:30\t-----A\n"
    "LONGFO~1\\INNER   \\FRAGME~1.BIN\t20000\tfragmented data.bin\t2003-02-01T08:00:00"
    "\t-----A\n";

// Every command of the tool that reads the disk, with what went wrong as the status.
constexpr const char* kUse = R"(
"$CLI" --drive disk.img list --long >list.txt || exit 10
mkdir all
"$CLI" --drive disk.img --dest all --quiet recover --all || exit 11
diff -r mc all >&2 || exit 12
"$CLI" --drive disk.img deleted >deleted.txt || exit 13
mkdir und
"$CLI" --drive disk.img --dest und --quiet undelete --all || exit 14
cmp und/?ONE.TXT gone >&2 || exit 15
"$CLI" --drive disk.img make-image copy.img >/dev/null || exit 16
cmp copy.img disk.img >&2 || exit 17
)";

struct Made {
    const char* format;  // makes disk.img
    const char* described;
};

class EveryFormat : public testing::TestWithParam<Made> {};

TEST_P(EveryFormat, ListRecoverUndeleteAndImageAgreeWithMtools) {
    TempDir dir;
    const Made& c = GetParam();
    const Shell made = Bash(std::string("set -e\n") + c.format + " >/dev/null\n" + kFill);
    if (made.status != 0) {
        GTEST_SKIP() << "mtools or mkfs.fat missing: " << made.err;
    }
    // The file really is in two pieces.
    ASSERT_NE(ReadFile("fragments").find("> <"), std::string::npos) << ReadFile("fragments");

    const Shell run = Bash(kUse);
    ASSERT_EQ(run.status, 0) << c.format << "\n" << run.err;
    EXPECT_EQ(run.err, "") << c.format;
    EXPECT_EQ(ReadFile("list.txt"), std::string("disk: ") + c.described +
                                        " (read from the boot sector)\nlabel: QUORVANE\n" + kRows)
        << c.format;
    EXPECT_EQ(ReadFile("deleted.txt"), "\xE5ONE    .TXT\t2100\n") << c.format;
}

const Made kMade[] = {
    {"mformat -C -i disk.img -f 160 ::",
     "160 KB 5.25-inch DD, 8 sectors per track, 1 sector per cluster, 64 root entries"},
    {"mformat -C -i disk.img -f 180 ::",
     "180 KB 5.25-inch DD, 9 sectors per track, 1 sector per cluster, 64 root entries"},
    {"mformat -C -i disk.img -f 320 ::",
     "320 KB 5.25-inch DD, 8 sectors per track, 2 sectors per cluster, 112 root entries"},
    {"mformat -C -i disk.img -f 360 ::",
     "360 KB 5.25-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries"},
    {"mformat -C -i disk.img -f 720 ::",
     "720 KB 3.5-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries"},
    {"mformat -C -i disk.img -f 1200 ::",
     "1.2 MB 5.25-inch HD, 15 sectors per track, 1 sector per cluster, 224 root entries"},
    {"mformat -C -i disk.img -f 1440 ::",
     "1.44 MB 3.5-inch HD, 18 sectors per track, 1 sector per cluster, 224 root entries"},
    {"mformat -C -i disk.img -t 80 -h 2 -s 21 ::",
     "1.68 MB 3.5-inch DMF, 21 sectors per track, 1 sector per cluster, 224 root entries"},
    {"mformat -C -i disk.img -t 82 -h 2 -s 21 ::",
     "1.72 MB 3.5-inch DMF, 21 sectors per track, 1 sector per cluster, 224 root entries"},
    {"mformat -C -i disk.img -f 2880 ::",
     "2.88 MB 3.5-inch ED, 36 sectors per track, 2 sectors per cluster, 240 root entries"},
    {"mkfs.fat -C disk.img 360",
     "360 KB 5.25-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries"},
    {"mkfs.fat -C disk.img 720",
     "720 KB 3.5-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries"},
    {"mkfs.fat -C disk.img 1200",
     "1.2 MB 5.25-inch HD, 15 sectors per track, 1 sector per cluster, 224 root entries"},
    {"mkfs.fat -C -g 2/21 -s 4 -r 16 disk.img 1680",
     "1.68 MB 3.5-inch DMF, 21 sectors per track, 4 sectors per cluster, 16 root entries"},
    // The other layouts of a 1.44 MB disk.
    {"mkfs.fat -C -s 2 disk.img 1440",
     "1.44 MB 3.5-inch HD, 18 sectors per track, 2 sectors per cluster, 224 root entries"},
    {"mkfs.fat -C -r 112 disk.img 1440",
     "1.44 MB 3.5-inch HD, 18 sectors per track, 1 sector per cluster, 112 root entries"},
    {"mkfs.fat -C -f 1 disk.img 1440",
     "1.44 MB 3.5-inch HD, 18 sectors per track, 1 sector per cluster, 224 root entries"},
    {"mkfs.fat -C -s 4 -r 64 disk.img 1440",
     "1.44 MB 3.5-inch HD, 18 sectors per track, 4 sectors per cluster, 64 root entries"},
};

// A 720 KB disk whose boot sector is gone, or is a 1.44 MB disk's, or a FAT16 volume's.
TEST(BootSector, OnlyOneThatFitsTheDiskIsBelieved) {
    TempDir dir;
    const Shell made = Bash(std::string(R"(
set -e
mformat -C -i disk.img -f 720 ::
)") + kFill + R"(
mformat -C -i hd.img -f 1440 ::
truncate -s 16M big.img
mkfs.fat -F 16 big.img >/dev/null
cp disk.img zeroed.img
dd if=/dev/zero of=zeroed.img bs=512 count=1 conv=notrunc status=none
cp disk.img lying.img
dd if=hd.img of=lying.img bs=512 count=1 conv=notrunc status=none
cp disk.img fat16.img
dd if=big.img of=fat16.img bs=512 count=1 conv=notrunc status=none
)");
    if (made.status != 0) {
        GTEST_SKIP() << "mtools or mkfs.fat missing: " << made.err;
    }
    const Shell run = Bash(R"(
for disk in zeroed lying; do
    "$CLI" --drive $disk.img list --long >$disk.list 2>$disk.list.err || exit 10
    mkdir $disk
    "$CLI" --drive $disk.img --dest $disk --quiet recover --all 2>$disk.err || exit 11
    diff -r mc $disk >&2 || exit 12
done
"$CLI" --drive lying.img --format 720 list --long >forced.list 2>forced.err || exit 13
"$CLI" --drive fat16.img list >fat16.out 2>fat16.err
echo $? >fat16.status
)");
    ASSERT_EQ(run.status, 0) << run.err;
    // The label from the root directory's entry, whatever the boot sector holds.
    const std::string rows = std::string("label: QUORVANE\n") + kRows;
    const std::string disk =
        "disk: 720 KB 3.5-inch DD, 9 sectors per track, 2 sectors per cluster, 112 root entries "
        "(the standard layout of a 720 KB disk";
    EXPECT_EQ(ReadFile("zeroed.list"), disk + ": the boot sector holds no layout)\n" + rows);
    EXPECT_EQ(ReadFile("zeroed.list.err"), "");
    EXPECT_EQ(ReadFile("zeroed.err"), "");

    // Not believed, and said once a run.
    const std::string note =
        "quorvane-cli: the boot sector describes a file system of 2880 sectors that does not fit "
        "this 720 KB 3.5-inch DD disk of 1440 sectors: it is not believed, and the disk is read "
        "with the standard 720 KB layout (--format SIZE names another)\n";
    EXPECT_EQ(ReadFile("lying.list"),
              disk + ": the boot sector's layout does not fit the disk)\n" + rows);
    EXPECT_EQ(ReadFile("lying.list.err"), note);
    EXPECT_EQ(ReadFile("lying.err"), note);
    EXPECT_EQ(ReadFile("forced.list"), disk + ", as --format names it)\n" + rows);
    EXPECT_EQ(ReadFile("forced.err"), "");

    EXPECT_EQ(ReadFile("fat16.status"), "1\n");
    EXPECT_EQ(ReadFile("fat16.out"), "");
    EXPECT_EQ(ReadFile("fat16.err"),
              "quorvane-cli: the boot sector describes a FAT16 file system: this tool reads the "
              "FAT12 file systems of floppy disks only\n");
}

// A file that fills every free cluster of the disk reaches the layout's last cluster: it is
// recovered along its chain, and undeleted from the clusters gathered up to that one.
constexpr const char* kWholeDisk = R"sh(
mdir -i disk.img :: | sed -n 's/ bytes free//p' | tr -d ' ' >free
head -c "$(cat free)" /dev/urandom >whole
mcopy -i disk.img whole ::/WHOLE.BIN
)sh";

TEST(WholeDisk, AFileOfEveryFreeClusterComesBackToTheLastCluster) {
    for (const char* size : {"160", "720", "1200", "2880"}) {
        TempDir dir;
        const Shell made =
            Bash(std::string("set -e\nmformat -C -i disk.img -f ") + size + " ::\n" + kWholeDisk);
        if (made.status != 0) {
            GTEST_SKIP() << "mtools missing: " << made.err;
        }
        const Shell run = Bash(R"(
mkdir rec und
"$CLI" --drive disk.img --dest rec --quiet recover --all || exit 10
cmp rec/WHOLE.BIN whole >&2 || exit 11
mdel -i disk.img ::/WHOLE.BIN
"$CLI" --drive disk.img deleted >deleted.txt || exit 12
"$CLI" --drive disk.img --dest und --quiet undelete --all || exit 13
cmp und/xHOLE.BIN whole >&2 || exit 14
)");
        ASSERT_EQ(run.status, 0) << size << "\n" << run.err;
        EXPECT_EQ(run.err, "") << size;
        EXPECT_EQ(ReadFile("deleted.txt"), "\xE5HOLE   .BIN\t" + ReadFile("free")) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, testing::ValuesIn(kMade));

}  // namespace
