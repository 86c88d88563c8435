// Disks formatted by mkfs.fat and filled by mtools, recovered byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/recover/RecoverFixture.h"
#include "tests/recover/Tools.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class ToolMadeDisk : public RecoverTest {
protected:
    void SetUp() override {
        if (!HaveTools("mkfs.fat mcopy mmd mdel")) {
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        }
        std::filesystem::create_directory("src");
        ASSERT_TRUE(RunTool("mkfs.fat -C disk.img 1440 >/dev/null"));
    }

    // Copies bytes onto the disk image under a DOS path such as DIR1/FILE.TXT.
    void Copy(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
        WriteFile("src/file", bytes);
        ASSERT_TRUE(RunTool("mcopy -o -i disk.img src/file ::" + dosPath)) << dosPath;
    }

    drive::SimulatedDrive& InsertImage() { return Insert(ReadFile("disk.img")); }

    // The output holds the file's bytes and then the rest of its last sector.
    void ExpectRecoveredAs(const CString& path, const std::string& output,
                           const std::vector<std::uint8_t>& original) {
        ExpectRecovered();
        EXPECT_EQ(Recover(path), Outcome::Succeeded) << path;
        const std::vector<std::uint8_t> out = m_dir.Read(output);
        ASSERT_EQ(out.size(), (original.size() + 511) / 512 * 512) << path;
        EXPECT_TRUE(std::equal(original.begin(), original.end(), out.begin())) << path;
        std::filesystem::remove(output);
    }
};

TEST_F(ToolMadeDisk, FilesOfEverySizeInNestedDirectories) {
    ASSERT_TRUE(RunTool("mmd -i disk.img ::DIR1 ::DIR1/DIR2 ::OTHER"));
    const struct {
        std::string dosPath;
        CString path;
        std::string output;
        std::size_t size;
    } files[] = {
        {"EMPTY.TXT", "empty.txt", "EMPTY.TXT", 0},
        {"ONE.BIN", "ONE.BIN", "ONE.BIN", 1},
        {"OTHER/JUST.BIN", "other\\just.bin", "JUST.BIN", 511},
        {"DIR1/SECTOR.BIN", "DIR1\\SECTOR.BIN", "SECTOR.BIN", 512},
        {"DIR1/DIR2/MORE.BIN", "\\DIR1\\DIR2\\MORE.BIN", "MORE.BIN", 513},
        {"DIR1/DIR2/BIG.DAT", "DIR1\\DIR2\\BIG.DAT", "BIG.DAT", 40000},
        {"LETTER.DOC", "LETTER.DOC", "LETTER.DOC", 5000},
    };
    std::uint8_t seed = 0;
    for (const auto& f : files) {
        Copy(f.dosPath, Bytes(f.size, ++seed));
    }
    InsertImage();
    seed = 0;
    for (const auto& f : files) {
        ExpectRecoveredAs(f.path, f.output, Bytes(f.size, ++seed));
    }
}

// mtools fills the holes left by deleted files first: W goes to clusters 11 and 18, Z to 10 and
// 32, so that the FAT holds 0x20 0x20 for cluster 10 on a sound disk.
TEST_F(ToolMadeDisk, AFragmentedFileWhoseFatEntryReadsAsTwoSpaces) {
    for (int cluster = 2; cluster <= 40; ++cluster) {
        Copy("C" + std::to_string(cluster), Bytes(512, static_cast<std::uint8_t>(cluster)));
    }
    ASSERT_TRUE(RunTool("mdel -i disk.img ::C11 ::C18"));
    Copy("W.BIN", Bytes(1024, 200));
    ASSERT_TRUE(RunTool("mdel -i disk.img ::C10 ::C32"));
    Copy("Z.BIN", Bytes(1024, 201));
    InsertImage();
    ASSERT_EQ(Image()[512 + 15], 0x20);
    ASSERT_EQ(Image()[512 + 16], 0x20);

    ExpectRecoveredAs("Z.BIN", "Z.BIN", Bytes(1024, 201));
    ExpectRecoveredAs("W.BIN", "W.BIN", Bytes(1024, 200));
}

// A fragmented file, with the sector of the first FAT copy that holds its chain unreadable: both
// transfer paths take the chain from the second copy and give what mcopy reads from the sound
// disk, byte for byte.
TEST_F(ToolMadeDisk, AFragmentedFileWithTheFirstFatCopyUnreadableOnBothPaths) {
    for (int n = 0; n < 30; ++n) {
        Copy("F" + std::to_string(n), Bytes(1024 * (n % 3 + 1), static_cast<std::uint8_t>(n)));
    }
    ASSERT_TRUE(RunTool("mdel -i disk.img ::F2 ::F7 ::F11 ::F16 ::F20 ::F25"));
    const std::vector<std::uint8_t> original = Bytes(40000, 99);
    Copy("FRAG.BIN", original);
    std::filesystem::create_directory("mc");
    ASSERT_TRUE(RunTool("mcopy -i disk.img ::FRAG.BIN mc/FRAG.BIN"));
    ASSERT_EQ(ReadFile("mc/FRAG.BIN"), original);
    for (const bool perSector : {true, false}) {
        auto& sim = InsertImage();
        sim.SetPerSectorChannelOffered(perSector);
        sim.FailSector(1);
        ExpectRecovered();
        fat12::CopyReport report;

        EXPECT_EQ(Recover("FRAG.BIN", report, {fat12::OutputLength::EntrySize}), Outcome::Succeeded)
            << perSector;

        EXPECT_EQ(m_dir.Read("FRAG.BIN"), ReadFile("mc/FRAG.BIN")) << perSector;
        EXPECT_TRUE(report.secondFatCopyUsed) << perSector;
        EXPECT_FALSE(report.Damaged()) << perSector;
    }
}

// A 720 KB disk: three sectors a FAT copy, seven of root directory, two sectors a cluster, the
// data area from linear sector 14.
class ToolMade720 : public ToolMadeDisk {
protected:
    void SetUp() override {
        ToolMadeDisk::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(RunTool("rm disk.img && mformat -C -i disk.img -f 720 ::"));
    }
    static constexpr int kDataSector = 14;
    static constexpr std::uint32_t kSecondFatFirstSector = 4;
};

// On the per-sector path a sector of the first FAT copy that fails is read from the second copy,
// a FAT's size (3 sectors) further on, three sends each.
TEST_F(ToolMade720, ABadFatSectorIsReadFromTheSecondCopyAFatsSizeOn) {
    const std::vector<std::uint8_t> original = Bytes(5000, 7);
    Copy("FILE.BIN", original);
    auto& sim = InsertImage();
    sim.SetPerSectorChannelOffered(true);
    sim.FailSector(1);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.BIN", report, {fat12::OutputLength::EntrySize}), Outcome::Succeeded);

    EXPECT_EQ(m_dir.Read("FILE.BIN"), original);
    EXPECT_TRUE(report.secondFatCopyUsed);
    EXPECT_FALSE(report.Damaged());
    EXPECT_EQ(sim.RequestsFor(1), 3u);
    EXPECT_EQ(sim.RequestsFor(kSecondFatFirstSector), 3u);
    // The sectors after it, of the first copy, read themselves.
    EXPECT_EQ(sim.RequestsFor(kSecondFatFirstSector + 1), 0u);
}

// An unreadable sector inside a 2-sector cluster is filler on its own; its cluster's other
// sector and the rest of the file are read, each sector with three sends of its own.
TEST_F(ToolMade720, AnUnreadableSectorOfATwoSectorCluster) {
    const std::vector<std::uint8_t> original = Bytes(3000, 9);
    Copy("FILE.BIN", original);
    // The first file of a fresh disk starts at cluster 2, the data area's first sectors.
    const auto first = static_cast<std::uint32_t>(kDataSector);
    auto& sim = InsertImage();
    sim.SetPerSectorChannelOffered(true);
    sim.FailSector(first + 1);
    ExpectRecovered();
    fat12::CopyReport report;

    EXPECT_EQ(Recover("FILE.BIN", report), Outcome::Succeeded);

    ASSERT_EQ(report.filler.size(), 1u);
    EXPECT_EQ(report.filler[0].outputSector, 1u);
    EXPECT_EQ(report.filler[0].diskSector, static_cast<int>(first + 1));
    for (std::uint32_t s = first; s < first + 6; ++s) {
        EXPECT_EQ(sim.RequestsFor(s), 3u) << s;
    }
    EXPECT_EQ(sim.RequestsFor(first + 6), 0u);
    const std::vector<std::uint8_t> out = m_dir.Read("FILE.BIN");
    ASSERT_EQ(out.size(), 3072u);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 512, out.begin()));
    EXPECT_TRUE(std::equal(original.begin() + 1024, original.end(), out.begin() + 1024));
}

}  // namespace
