// quorvane-cli's deleted and undelete commands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/drive/SimulatedDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/recover/Tools.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

using drive::SimulatedDrive;

constexpr const char* kUndeleted = "Undeletion Wizard : \nFile Undeleted !\n";
constexpr const char* kTooFewFree =
    "Error undeleting file !!: \nToo few free clusters follow the file's first cluster.\nUndeleted "
    "file is incomplete !\n";

std::vector<unsigned char> Padded(std::vector<std::uint8_t> bytes) {
    bytes.resize((bytes.size() + 511) / 512 * 512, 0);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// One deleted file in each state, in the root and in a live directory.
class UndeleteCommands : public testing::Test {
protected:
    UndeleteCommands() {
        m_disk.AddFile("LIVE.TXT", Bytes(100, 9)).Clusters({50});
        // 40, 41: contiguous.
        m_disk.AddFile("WHOLE.TXT", Bytes(1000, 1)).Clusters({40, 41}).Deleted();
        // 50 is LIVE's now: the start is gone.
        m_disk.AddFile("START.TXT", Bytes(1000, 2)).Clusters({50, 51}).Deleted();
        m_disk.SetFatEntry(50, 0xFFF);
        auto docs = m_disk.AddDirectory("DOCS");
        // 61 is taken by another file since: 60, 62, 63 are gathered.
        m_disk.AddFile(docs, "AROUND.TXT", Bytes(1500, 3)).Clusters({60, 61, 62}).Deleted();
        m_disk.AddFile(docs, "OTHER.TXT", Bytes(512, 4)).Clusters({61});
        // At the end of the disk: 2 of 4 sectors.
        m_disk.AddFile("END.TXT", Bytes(2048, 5)).Clusters({2847, 2848}).Size(2048).Deleted();
    }
    SimulatedDrive& Drive() {
        if (!m_drive) {
            m_image = m_disk.Image();
            m_drive = std::make_unique<SimulatedDrive>(m_image);
        }
        return *m_drive;
    }
    void TearDown() override {
        if (m_drive) {
            EXPECT_TRUE(m_drive->Bytes() == m_image) << "the floppy was changed";
        }
    }

    TempDir m_dir;
    Fat12Builder m_disk;
    std::vector<std::uint8_t> m_image;
    std::unique_ptr<SimulatedDrive> m_drive;
};

TEST_F(UndeleteCommands, DeletedPrintsEveryRowTopFirstAndLongAddsTheState) {
    const Result r = RunTool({"deleted"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out,
              "\xE5ND     .TXT\t2048\n"
              "DOCS    \\\xE5ROUND  .TXT\t1500\n"
              "\xE5TART   .TXT\t1000\n"
              "\xE5HOLE   .TXT\t1000\n");
    EXPECT_EQ(r.err, "");

    const Result longer = RunTool({"deleted", "--long"}, &Drive());
    EXPECT_EQ(longer.status, cli::kExitSucceeded);
    EXPECT_EQ(longer.out,
              "\xE5ND     .TXT\t2048\tshort\t2001-01-01T12:00:00\t-----A\t\n"
              "DOCS    \\\xE5ROUND  .TXT\t1500\taround-used\t2001-01-01T12:00:00\t-----A\t\n"
              "\xE5TART   .TXT\t1000\tstart-used\t2001-01-01T12:00:00\t-----A\t\n"
              "\xE5HOLE   .TXT\t1000\tcontiguous\t2001-01-01T12:00:00\t-----A\t\n");
    EXPECT_EQ(longer.err, "");
}

TEST_F(UndeleteCommands, ATerminalShowsTheMarkAsItsWindows1252Character) {
    const Result r = RunTool({"deleted"}, &Drive(), Console{"", true});
    EXPECT_EQ(Lines(r.out).back(), "\xC3\xA5HOLE   .TXT\t1000");
}

// Each printed row, passed back as PATH, undeletes that row's file; what is not contiguous is
// said on stderr with the byte from which the output may hold other data.
TEST_F(UndeleteCommands, EveryRowPassedBackUndeletesItsFileWithItsStateNoted) {
    const struct {
        std::string output;
        std::vector<unsigned char> bytes;
        int status;
        std::string out;
        std::string err;
    } expected[] = {
        {"xND.TXT",
         {},
         cli::kExitFailed,
         "",
         std::string(kTooFewFree) +
             "quorvane-cli: \xE5ND     .TXT: short: only 2 of 4 sectors could be gathered; the "
             "output ends at byte 1024\n"},
        // What the gathering had to guess is damage: status 3.
        {"xROUND.TXT",
         {},
         cli::kExitDamaged,
         kUndeleted,
         "quorvane-cli: DOCS    \\\xE5ROUND  .TXT: around-used: clusters now used by live files "
         "were stepped over; from byte 512 the output may hold other data\n"},
        {"xTART.TXT",
         {},
         cli::kExitDamaged,
         kUndeleted,
         "quorvane-cli: \xE5TART   .TXT: start-used: the first cluster now belongs to a live "
         "file; from byte 0 the output may hold other data\n"},
        {"xHOLE.TXT", Bytes(1000, 1), cli::kExitSucceeded, kUndeleted, ""},
    };
    const std::vector<std::string> rows = Lines(RunTool({"deleted"}, &Drive()).out);
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string path = rows[i].substr(0, rows[i].find('\t'));
        const Result r = RunTool({"undelete", path}, &Drive());
        EXPECT_EQ(r.status, expected[i].status) << path;
        EXPECT_EQ(r.out, expected[i].out) << path;
        EXPECT_EQ(r.err, expected[i].err) << path;
        EXPECT_TRUE(m_dir.Exists(expected[i].output)) << path;
        if (!expected[i].bytes.empty()) {
            EXPECT_EQ(m_dir.Read(expected[i].output), expected[i].bytes) << path;
        }
    }
}

// A short undeletion is said once, in the note that says how much could be gathered, by PATH and
// in --all alike; the report still marks it as stopped at a bound of the disk.
TEST_F(UndeleteCommands, AShortUndeletionIsNotedOnce) {
    const std::string shortNote =
        ": short: only 2 of 4 sectors could be gathered; the output ends at byte 1024\n";
    const Result one = RunTool({"--report", "r.txt", "undelete", "END.TXT"}, &Drive());
    EXPECT_EQ(one.status, cli::kExitFailed);
    EXPECT_EQ(one.err, kTooFewFree + ("quorvane-cli: END.TXT" + shortNote));
    EXPECT_NE(TextOf(m_dir.Read("r.txt"))
                  .find("failed\tEND.TXT\txND.TXT\t2048\t1024\t-\tbound\t2001-01-01T12:00:00\n"),
              std::string::npos);

    // Nothing of the name is there, so that the output takes it again.
    std::filesystem::remove(m_dir.Path() / "xND.TXT");
    const Result all = RunTool({"undelete", "--all"}, &Drive());
    EXPECT_NE(all.err.find(kTooFewFree + ("quorvane-cli: \xE5ND.TXT" + shortNote)),
              std::string::npos)
        << all.err;
    EXPECT_EQ(all.err.find("bound reached"), std::string::npos) << all.err;
}

// A short undeletion is a failed one: it never takes the name of a file that is there, but is
// kept beside it, and the box, the notes and the report name both.
TEST_F(UndeleteCommands, AShortUndeletionNeverReplacesAFileOfItsName) {
    std::ofstream("xND.TXT") << "good";
    const Result r = RunTool({"--report", "r.txt", "undelete", "END.TXT"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitFailed);
    EXPECT_EQ(r.err, std::string(kTooFewFree) +
                         "\nxND.TXT was there before and stays as it was; what this run wrote is "
                         "kept beside it as xND.TXT.partial\n"
                         "quorvane-cli: END.TXT: short: only 2 of 4 sectors could be gathered; the "
                         "output ends at byte 1024\n");
    EXPECT_EQ(m_dir.Read("xND.TXT"), TextBytes("good"));
    const auto gathered = Bytes(2048, 5);
    EXPECT_EQ(m_dir.Read("xND.TXT.partial"),
              std::vector<unsigned char>(gathered.begin(), gathered.begin() + 1024));
    EXPECT_NE(TextOf(m_dir.Read("r.txt"))
                  .find("failed\tEND.TXT\txND.TXT.partial\t2048\t1024\t-\tbound\t"),
              std::string::npos)
        << TextOf(m_dir.Read("r.txt"));
}

TEST_F(UndeleteCommands, UndeleteTypedLikeTheDialogsPath) {
    const Result r = RunTool({"undelete", "whole.txt"}, &Drive());
    EXPECT_EQ(r.status, cli::kExitSucceeded);
    EXPECT_EQ(r.out, kUndeleted);
    EXPECT_EQ(m_dir.Read("xHOLE.TXT"), Bytes(1000, 1));
    const Result whole = RunTool({"--whole-sectors", "undelete", "whole.txt"}, &Drive());
    EXPECT_EQ(whole.status, cli::kExitSucceeded);
    EXPECT_EQ(m_dir.Read("xHOLE.TXT"), Padded(Bytes(1000, 1)));

    const Result missing = RunTool({"undelete", "docs\\around.txt"}, &Drive());
    EXPECT_EQ(missing.status, cli::kExitFailed);
    EXPECT_EQ(missing.err,
              "Undeletion failed !!: Sorry Quorvane can't undelete the given file !!\nClick "
              "'Next' and see the list of undeletable files ...\n"
              "quorvane-cli: docs\\around.txt: not found on the floppy; see: quorvane-cli "
              "deleted\n");
    // A directory is no file; the note says how a file without an extension is given.
    const Result directory = RunTool({"undelete", "docs"}, &Drive());
    EXPECT_EQ(directory.status, cli::kExitFailed);
    EXPECT_EQ(directory.err,
              "Undeletion failed !!: Sorry Quorvane can't undelete the given file !!\nClick "
              "'Next' and see the list of undeletable files ...\n"
              "quorvane-cli: docs: names no file: a last component without a dot is taken as a "
              "directory (a file without an extension is given with a dot at its end, as "
              "README.); see: quorvane-cli deleted\n");
}

// Two deleted files whose names differ only in their first character give the same row: the
// listing says so, and --all brings back each from its own entry.
TEST_F(UndeleteCommands, AllUndeletesEveryRowFromItsEntryWithoutReplacingAnother) {
    m_disk.AddFile("BHOLE.TXT", Bytes(700, 6)).Clusters({100, 101}).Deleted();
    const Result listed = RunTool({"deleted"}, &Drive());
    EXPECT_EQ(listed.err,
              "quorvane-cli: the path \xE5HOLE   .TXT names 2 deleted files; undelete PATH "
              "undeletes the one listed last, undelete --all each of them\n");

    const Result r = RunTool({"undelete", "--all"}, &Drive());

    EXPECT_EQ(r.status, cli::kExitFailed);  // END.TXT is short
    // In the order the directories hold them, into the disk's tree.
    EXPECT_EQ(
        Lines(r.out),
        (std::vector<std::string>{
            "quorvane-cli: undeleting \xE5HOLE.TXT", "Undeletion Wizard : ", "File Undeleted !",
            "quorvane-cli: undeleting \xE5TART.TXT", "Undeletion Wizard : ", "File Undeleted !",
            "quorvane-cli: undeleting DOCS\\\xE5ROUND.TXT",
            "Undeletion Wizard : ", "File Undeleted !", "quorvane-cli: undeleting \xE5ND.TXT",
            "quorvane-cli: undeleting \xE5HOLE.TXT", "Undeletion Wizard : ", "File Undeleted !"}));
    EXPECT_EQ(m_dir.Read("xHOLE.TXT"), Bytes(1000, 1));
    EXPECT_EQ(m_dir.Read("xHOLE~2.TXT"), Bytes(700, 6));
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"DOCS", "xHOLE.TXT", "xHOLE~2.TXT",
                                                       "xND.TXT", "xTART.TXT"}));
    EXPECT_TRUE(m_dir.Exists("DOCS/xROUND.TXT"));
    EXPECT_NE(r.err.find("xHOLE.TXT was already made in this run or is not a plain file; this "
                         "file is saved as xHOLE~2.TXT"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("quorvane-cli: 2 files whole, 2 damaged, 1 failed\n"), std::string::npos)
        << r.err;
}

#ifndef _WIN32  // file names are UTF-8 on Linux, and Windows drops the filling spaces at the end of
                // a name
// A live file of the root whose name holds the mark inside is listed, but its path typed alone
// would be sought with the mark in front: the listing says so, and --all brings it back.
TEST_F(UndeleteCommands, ALiveRootFileWithTheMarkInsideItsNameIsReachedByAll) {
    m_disk.AddFile("CA\xE5.TXT", Bytes(300, 7)).Clusters({200});
    const Result listed = RunTool({"deleted"}, &Drive());
    EXPECT_EQ(Lines(listed.out).front(), "CA\xE5     .TXT\t300");
    EXPECT_EQ(listed.err,
              "quorvane-cli: the path CA\xE5     .TXT does not begin with the deleted mark, which "
              "undelete PATH puts there for a file of the root; undelete --all undeletes it\n");

    const Result r = RunTool({"undelete", "--all"}, &Drive());
    EXPECT_NE(r.out.find("quorvane-cli: undeleting CA\xE5.TXT"), std::string::npos);
    // Its cluster is in use: what is written is the free cluster above it, which holds nothing.
    EXPECT_EQ(m_dir.Read("xA\xC3\xA5.TXT"), std::vector<unsigned char>(300, 0));
    EXPECT_NE(r.err.find("quorvane-cli: CA\xE5.TXT: start-used: "), std::string::npos);
}
#endif

TEST_F(UndeleteCommands, UsageErrors) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"undelete"},
                                                 {"undelete", "--all", "X.TXT"},
                                                 {"deleted", "X.TXT"},
                                                 {"deleted", "--all"}}) {
        const Result r = RunTool(args, &Drive());
        EXPECT_EQ(r.status, cli::kExitUsage) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
    }
    EXPECT_EQ(Lines(RunTool({"undelete"}, &Drive()).err).front(),
              "quorvane-cli: undelete needs a PATH or --all");
}

// A deleted folder ends nothing: deleted lists the files after it and, while its first cluster
// still holds it, the files inside it under its marked name (deleted --long says so once), and
// undelete --all and undelete PATH bring them back, the folder's lost letter written "x" too.
// One whose first cluster was taken since is named as not looked into.
TEST(UndeleteScans, DeletedFoldersAreListedAndUndeletedAndTheScanGoesOn) {
    TempDir dir;
    Fat12Builder disk;
    auto docs = disk.AddDirectory("DOCS");
    disk.AddFile(docs, "A.TXT", Bytes(100, 1)).Clusters({30}).Deleted();
    auto older = disk.AddDirectory(docs, "OLDER");
    disk.AddFile(older, "INNER.BIN", Bytes(700, 4)).Clusters({60, 61}).Deleted();
    // Freed with the folder, its entry left as it was.
    disk.AddFile(older, "KEPT.BIN", Bytes(100, 5)).Clusters({70});
    disk.SetFatEntry(70, 0);
    older.Deleted();
    disk.AddFile(docs, "BB.TXT", Bytes(100, 2)).Clusters({40}).Deleted();
    auto old = disk.AddDirectory("OLD");
    old.Deleted();
    disk.AddFile("NEW.BIN", Bytes(100, 6)).Clusters({old.ClusterList()[0]});
    disk.AddFile("C.TXT", Bytes(100, 3)).Clusters({50}).Deleted();
    SimulatedDrive drive(disk.Image());
    const std::string reused =
        "quorvane-cli: the deleted directory \xE5LD is not looked into: its first cluster is in "
        "use again or no longer holds it\n";

    const Result listed = RunTool({"--report", "r.txt", "deleted"}, &drive);
    EXPECT_EQ(listed.status, cli::kExitDamaged);
    EXPECT_EQ(listed.out,
              "\xE5       .TXT\t100\n"
              "DOCS    \\\xE5"
              "B      .TXT\t100\n"
              "DOCS    \\\xE5LDER   \\KEPT    .BIN\t100\n"
              "DOCS    \\\xE5LDER   \\\xE5NNER   .BIN\t700\n"
              "DOCS    \\\xE5       .TXT\t100\n");
    EXPECT_EQ(listed.err, reused);
    EXPECT_EQ(TextOf(dir.Read("r.txt")),
              "# quorvane-cli report 2\n"
              "left-out\t\xC3\xA5LD\t-\t-\t-\t-\tdeleted-reused\t-\n");

    const Result long_ = RunTool({"deleted", "--long"}, &drive);
    EXPECT_NE(long_.err.find("quorvane-cli: DOCS\\\xE5LDER: a deleted folder whose first cluster "
                             "still holds it: its files are listed as deleted ones, those that "
                             "still look live too, since they were deleted with it\n"),
              std::string::npos)
        << long_.err;

    const Result all = RunTool({"--quiet", "undelete", "--all"}, &drive);
    EXPECT_EQ(all.status, cli::kExitDamaged) << all.err;
    EXPECT_EQ(all.err, reused);
    EXPECT_EQ(dir.Read("DOCS/xLDER/xNNER.BIN"), Bytes(700, 4));
    // Deleted with its folder, its own entry untouched: it keeps its first letter.
    EXPECT_EQ(dir.Read("DOCS/xLDER/KEPT.BIN"), Bytes(100, 5));
    EXPECT_EQ(dir.Read("x.TXT"), Bytes(100, 3));

    const Result byPath = RunTool({"--quiet", "undelete", "DOCS\\\xE5LDER\\\xE5NNER.BIN"}, &drive);
    EXPECT_EQ(byPath.status, cli::kExitSucceeded) << byPath.err;
    EXPECT_EQ(dir.Read("xNNER.BIN"), Bytes(700, 4));
}

// On disks that mkfs.fat formatted and mtools filled and emptied, every deleted file that the
// listing calls contiguous comes back as mcopy wrote it, up to the rest of its last sector.
TEST(UndeleteToolMadeDisk, EveryContiguousFileComesBackAsMcopyWroteIt) {
    if (!HaveTools("mkfs.fat mcopy mmd mdel")) {
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    }
    TempDir dir;
    ASSERT_TRUE(RunTool("mkfs.fat -C disk.img 1440 >/dev/null"));
    ASSERT_TRUE(RunTool("mmd -i disk.img ::DIR1 ::DIR1/DIR2"));
    // Names told apart beyond their first character, so that each row names one file.
    std::map<std::string, std::vector<std::uint8_t>> written;
    const struct {
        std::string dosPath;
        std::size_t size;
    } files[] = {
        {"ONE.BIN", 1},       {"SECTOR.BIN", 512},     {"MORE.BIN", 513},
        {"BIG.DAT", 40000},   {"DIR1/NOTE.TXT", 3000}, {"DIR1/DIR2/DEEP.TXT", 9000},
        {"KEEP1.TXT", 2000},  {"KEEP2.TXT", 5000},     {"DIR1/KEEPA.TXT", 700},
        {"LETTER.DOC", 7777},
    };
    std::uint8_t seed = 0;
    for (const auto& f : files) {
        const auto bytes = Bytes(f.size, ++seed);
        std::ofstream("src", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(RunTool("mcopy -o -i disk.img src ::" + f.dosPath)) << f.dosPath;
        written[f.dosPath] = bytes;
    }
    ASSERT_TRUE(
        RunTool("mdel -i disk.img ::ONE.BIN ::SECTOR.BIN ::MORE.BIN ::BIG.DAT "
                "::DIR1/NOTE.TXT ::DIR1/DIR2/DEEP.TXT ::LETTER.DOC"));
    // A new file takes some of the freed clusters: whatever it overwrote is no longer
    // contiguous.
    const auto fresh = Bytes(6000, 99);
    std::ofstream("src", std::ios::binary)
        .write(reinterpret_cast<const char*>(fresh.data()),
               static_cast<std::streamsize>(fresh.size()));
    ASSERT_TRUE(RunTool("mcopy -o -i disk.img src ::FRESH.BIN"));
    std::ifstream in("disk.img", std::ios::binary);
    SimulatedDrive sim(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));

    const Result listed = RunTool({"deleted", "--long"}, &sim);
    ASSERT_EQ(listed.status, cli::kExitSucceeded);
    int contiguous = 0;
    for (const std::string& line : Lines(listed.out)) {
        const std::string path = line.substr(0, line.find('\t'));
        // The state is the third column.
        if (line.find("\tcontiguous\t") == std::string::npos) {
            continue;
        }
        ++contiguous;
        // The row's name without its mark, as the written file's DOS path ends.
        std::string tail = path.substr(path.rfind('\\') + 1);
        std::string name =
            tail.substr(1, tail.find(' ') == std::string::npos ? tail.find('.') - 1
                                                               : tail.find_first_of(" .") - 1);
        const std::string ext = tail.substr(tail.find('.') + 1);
        const std::string suffix = name + "." + ext.substr(0, ext.find(' '));
        const std::vector<std::uint8_t>* original = nullptr;
        for (const auto& [dosPath, bytes] : written) {
            const std::string base = dosPath.substr(dosPath.rfind('/') + 1);
            if (base.size() == suffix.size() + 1 && base.substr(1) == suffix) {
                original = &bytes;
            }
        }
        ASSERT_NE(original, nullptr) << path;
        const Result r = RunTool({"undelete", path}, &sim);
        EXPECT_EQ(r.status, cli::kExitSucceeded) << path;
        // Named without the filling spaces, cut at the size: what mcopy wrote.
        const std::string output = "x" + suffix;
        EXPECT_EQ(dir.Read(output), *original) << path;
    }
    EXPECT_GT(contiguous, 0);
}

// A disk that mtools filled with long-named files, one of them in a folder deleted with it, and
// a file of an 8.3 name, all deleted since.
class LongNamedDeletions : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools("mformat mcopy mmd mdel mdeltree")) {
            GTEST_SKIP() << "mtools is not installed";
        }
        ASSERT_TRUE(RunTool("mformat -C -f 1440 -i disk.img ::"));
        ASSERT_TRUE(RunTool("mmd -i disk.img '::My Folder' '::Old Folder'"));
        const struct {
            const std::vector<std::uint8_t>& bytes;
            std::string dosPath;
        } files[] = {{m_first, "::Deleted Long Name.bin"},
                     {m_second, "::My Folder/Inner long name.txt"},
                     {m_third, "::PLAIN.TXT"},
                     {m_fourth, "::Old Folder/In the old one.txt"}};
        for (const auto& f : files) {
            std::ofstream("src", std::ios::binary)
                .write(reinterpret_cast<const char*>(f.bytes.data()),
                       static_cast<std::streamsize>(f.bytes.size()));
            ASSERT_TRUE(RunTool("mcopy -i disk.img src '" + f.dosPath + "'")) << f.dosPath;
        }
        for (const auto& f : files) {
            if (f.dosPath.starts_with("::Old")) {
                // The folder is deleted with what it holds.
                ASSERT_TRUE(RunTool("mdeltree -i disk.img '::Old Folder'"));
            } else {
                ASSERT_TRUE(RunTool("mdel -i disk.img '" + f.dosPath + "'")) << f.dosPath;
            }
        }
        std::ifstream in("disk.img", std::ios::binary);
        m_sim = std::make_unique<SimulatedDrive>(
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }

    TempDir m_dir;
    const std::vector<std::uint8_t> m_first = Bytes(3000, 1);
    const std::vector<std::uint8_t> m_second = Bytes(700, 2);
    const std::vector<std::uint8_t> m_third = Bytes(40, 3);
    const std::vector<std::uint8_t> m_fourth = Bytes(900, 4);
    std::unique_ptr<SimulatedDrive> m_sim;
};

// A deleted file whose long-name entries are still there comes back under its long name, first
// letter included, and inside the folders' long names (a deleted folder's too), as tsk_recover
// names them; a file without one keeps the "x" rule.
TEST_F(LongNamedDeletions, AllNamesByTheLongNameTheDeletedEntryStillGives) {
    std::filesystem::create_directory("out");
    const Result r = RunTool({"--dest", "out", "undelete", "--all"}, m_sim.get());
    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    EXPECT_EQ(m_dir.Read("out/Deleted Long Name.bin"), m_first);
    EXPECT_EQ(m_dir.Read("out/My Folder/Inner long name.txt"), m_second);
    EXPECT_EQ(m_dir.Read("out/xLAIN.TXT"), m_third);
    EXPECT_EQ(m_dir.Read("out/Old Folder/In the old one.txt"), m_fourth);
    std::size_t made = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path() / "out")) {
        made += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(made, 4u);
    if (HaveTools("tsk_recover")) {
        ASSERT_TRUE(RunTool("tsk_recover disk.img peer >/dev/null"));
        EXPECT_EQ(m_dir.Read("peer/Deleted Long Name.bin"), m_first);
        EXPECT_EQ(m_dir.Read("peer/My Folder/Inner long name.txt"), m_second);
        EXPECT_EQ(m_dir.Read("peer/Old Folder/In the old one.txt"), m_fourth);
    }
}

// undelete PATH takes a deleted file by the long name that its entry still gives, as deleted
// --long lists it last (a deleted folder's too), and writes it under that name, first letter
// included, however the path named it; a file without one keeps the "x" rule.
TEST_F(LongNamedDeletions, UndeletePathTakesAndGivesTheLongNameTheDeletedEntryStillGives) {
    const Result listed = RunTool({"deleted", "--long"}, m_sim.get());
    ASSERT_EQ(listed.status, cli::kExitSucceeded) << listed.err;
    const std::vector<std::string> rows = Lines(listed.out);
    const struct {
        std::string longName;
        std::string longPath;
        const std::vector<std::uint8_t>& bytes;
    } expected[] = {{"", "", m_third},
                    {"Deleted Long Name.bin", "deleted long name.BIN", m_first},
                    {"In the old one.txt", "OLD FOLDER/in the old one.TXT", m_fourth},
                    {"Inner long name.txt", "my folder\\Inner Long Name.txt", m_second}};
    ASSERT_EQ(rows.size(), std::size(expected)) << listed.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        EXPECT_EQ(row.substr(row.rfind('\t') + 1), expected[i].longName) << row;
        const std::string output =
            expected[i].longName.empty() ? "xLAIN.TXT" : expected[i].longName;
        std::vector<std::string> paths{row.substr(0, row.find('\t'))};
        if (!expected[i].longPath.empty()) {
            paths.push_back(expected[i].longPath);
        }
        for (const std::string& path : paths) {
            const std::string out = "out" + std::to_string(i) + "-" + std::to_string(path.size());
            std::filesystem::create_directory(out);
            const Result r = RunTool({"--dest", out, "undelete", path}, m_sim.get());
            EXPECT_EQ(r.status, cli::kExitSucceeded) << path << r.err;
            EXPECT_EQ(m_dir.Read(out + "/" + output), expected[i].bytes) << path;
        }
    }
}

}  // namespace

namespace {

// The bounds of recover --all hold for undelete --all too: a first cluster undeleted once is not
// gathered again, and the run stops before passing four data areas.
TEST(UndeleteAll, GathersAFirstClusterOnceAndStopsBeforePassingWhatNoFloppyNeeds) {
    TempDir dir;
    Fat12Builder disk;
    disk.AddFile("FIRST.BIN", Bytes(1000, 1)).Clusters({100, 101}).Deleted();
    disk.AddFile("TWIN.BIN", Bytes(600, 2)).Clusters({100}).Deleted();
    SimulatedDrive twins(disk.Image());
    const Result r = RunTool({"undelete", "--all"}, &twins);
    EXPECT_EQ(r.status, 0) << r.err;
    // In the directory's order: FIRST is undeleted, TWIN is not gathered again.
    EXPECT_NE(r.err.find("quorvane-cli: \xE5WIN.BIN is not copied: its chain starts at cluster "
                         "100, as that of \xE5IRST.BIN, undeleted earlier in this run\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(dir.Exists("xIRST.BIN"));
    EXPECT_FALSE(dir.Exists("xWIN.BIN"));

    Fat12Builder huge;
    for (int i = 0; i < 10; ++i) {
        huge.AddEntry(huge.Root(), "\xE5" + std::to_string(100 + i) + "    BIN", 0x20)
            .FirstCluster(static_cast<std::uint16_t>(2 + i))
            .Size(2847 * 512);
    }
    SimulatedDrive drive(huge.Image());
    TempDir second;
    const Result big = RunTool({"undelete", "--all"}, &drive);
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("quorvane-cli: stopping before \xE5"
                           "104.BIN: the files of this run "
                           "would pass 5830656 bytes"),
              std::string::npos)
        << big.err;
    std::uintmax_t total = 0;
    for (const std::string& name : second.Names()) {
        total += std::filesystem::file_size(second.Path() / name);
    }
    EXPECT_EQ(second.Names().size(), 4u);
    EXPECT_LE(total, 5830656u);
}

}  // namespace
