// Folders as the peers' tools read them: disks made by mkfs.fat and filled by mtools, what
// recover --all writes beside mcopy -s, and what undelete --all writes beside fls and icat.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "tests/cli/CliRun.h"
#include "tests/recover/Tools.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies bytes onto the image under a DOS path such as BIG/F1.BIN.
void Put(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
    std::ofstream("src", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(RunTool("mcopy -o -i disk.img src '::" + dosPath + "'")) << dosPath;
}

// Every file under reference, by its path relative to it, and whether the same path under got
// holds the same bytes.
struct Compared {
    int exact = 0;
    std::vector<std::string> missingOrWrong;
};

Compared Compare(const fs::path& reference, const fs::path& got) {
    Compared compared;
    for (const auto& entry : fs::recursive_directory_iterator(reference)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), reference);
        if (fs::is_regular_file(got / relative) &&
            FileBytes(got / relative) == FileBytes(entry.path())) {
            ++compared.exact;
        } else {
            compared.missingOrWrong.push_back(relative.string());
        }
    }
    return compared;
}

class PeerTools : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools("mkfs.fat mcopy mmd mdeltree mdel fls icat")) {
            GTEST_SKIP() << "mtools, dosfstools and sleuthkit are not installed";
        }
    }
    drive::SimulatedDrive Drive() const { return drive::SimulatedDrive(FileBytes("disk.img")); }

    TempDir m_dir;
};

// A folder of 60 files, one of 30 long-named files, and one whose chain is fragmented (its
// clusters were taken between the root's files), on the 1.44 MB layout and on the 720 KB one
// with two sectors per cluster: recover --all writes every file mcopy -s writes, byte for byte.
TEST_F(PeerTools, RecoverAllWritesEveryFileOfMcopyS) {
    for (const char* kb : {"1440", "720"}) {
        fs::remove_all("q");
        fs::remove_all("mc");
        fs::remove("disk.img");
        ASSERT_TRUE(RunTool(std::string("mkfs.fat -C disk.img ") + kb + " >/dev/null"));
        ASSERT_TRUE(RunTool("mmd -i disk.img ::BIG ::LONG ::FRAG"));
        for (int i = 0; i < 60; ++i) {
            Put("BIG/F" + std::to_string(i) + ".BIN",
                Bytes(static_cast<std::size_t>(i * 97 % 3000 + 1), static_cast<std::uint8_t>(i)));
        }
        for (int i = 0; i < 30; ++i) {
            Put("LONG/A long file name number " + std::to_string(i) + ".txt",
                Bytes(static_cast<std::size_t>(i * 300 + 7), static_cast<std::uint8_t>(i + 60)));
        }
        for (int i = 0; i < 40; ++i) {
            Put("FRAG/PART" + std::to_string(i) + ".DAT", Bytes(600, static_cast<std::uint8_t>(i)));
            Put("ROOT" + std::to_string(i) + ".DAT", Bytes(100, static_cast<std::uint8_t>(i + 1)));
        }
        fs::create_directory("mc");
        ASSERT_TRUE(RunTool("mcopy -s -n -i disk.img '::*' mc/"));
        drive::SimulatedDrive drive = Drive();

        fs::create_directory("q");
        const Result r = RunTool({"--quiet", "--dest", "q", "recover", "--all"}, &drive);

        EXPECT_EQ(r.status, cli::kExitSucceeded) << kb << r.err;
        EXPECT_EQ(r.err, "") << kb;
        const Compared compared = Compare("mc", "q");
        EXPECT_EQ(compared.exact, 60 + 30 + 80) << kb;
        EXPECT_EQ(compared.missingOrWrong, std::vector<std::string>{}) << kb;
    }
}

// A deleted folder with deleted files inside it and a deleted file after it in the root, deleted
// by mtools: every deleted file that fls lists comes out of undelete --all as icat gives it, the
// lost first letters written "x" where fls writes "_".
TEST_F(PeerTools, UndeleteAllWritesEveryDeletedFileOfFlsAsIcatGivesIt) {
    ASSERT_TRUE(RunTool("mkfs.fat -C disk.img 1440 >/dev/null"));
    ASSERT_TRUE(RunTool("mmd -i disk.img ::OLD ::KEEP"));
    for (int i = 0; i < 5; ++i) {
        Put("OLD/INNER" + std::to_string(i) + ".BIN",
            Bytes(static_cast<std::size_t>(700 * (i + 1)), static_cast<std::uint8_t>(i)));
    }
    Put("KEEP/GONE.TXT", Bytes(900, 20));
    Put("AFTER.BIN", Bytes(1500, 21));
    ASSERT_TRUE(RunTool("mdeltree -i disk.img ::OLD"));
    ASSERT_TRUE(RunTool("mdel -i disk.img ::AFTER.BIN ::KEEP/GONE.TXT"));
    const std::optional<std::string> listed = RunTool("fls -rd -f fat12 disk.img");
    ASSERT_TRUE(listed);
    fs::create_directory("tsk");
    int deletedFiles = 0;
    std::istringstream lines(*listed);
    for (std::string line; std::getline(lines, line);) {
        // "r/r * 229:\t_LD/_NNER1.BIN"
        if (!line.starts_with("r/r * ")) {
            continue;
        }
        const std::string inode = line.substr(6, line.find(':') - 6);
        std::string path;
        std::istringstream parts(line.substr(line.find('\t') + 1));
        for (std::string part; std::getline(parts, part, '/');) {
            if (part.starts_with('_')) {
                part[0] = 'x';
            }
            path += (path.empty() ? "" : "/") + part;
        }
        fs::create_directories(fs::path("tsk") / fs::path(path).parent_path());
        ASSERT_TRUE(RunTool("icat -f fat12 disk.img " + inode + " > 'tsk/" + path + "'")) << line;
        ++deletedFiles;
    }
    ASSERT_EQ(deletedFiles, 7) << *listed;
    drive::SimulatedDrive drive = Drive();

    fs::create_directory("q");
    const Result r = RunTool({"--quiet", "--dest", "q", "undelete", "--all"}, &drive);

    EXPECT_EQ(r.status, cli::kExitSucceeded) << r.err;
    const Compared compared = Compare("tsk", "q");
    EXPECT_EQ(compared.exact, 7);
    EXPECT_EQ(compared.missingOrWrong, std::vector<std::string>{});
}

}  // namespace
