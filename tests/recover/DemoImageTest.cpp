// The demo floppy that the build makes: its files recover as mtools reads them, but for the
// sector that its bad-sector map makes unreadable.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/drive/BadSectorMap.h"
#include "tests/recover/RecoverFixture.h"
#include "tests/recover/Tools.h"

namespace {

const std::string kDemoImage = QUORVANE_DEMO_DIR "/demo.img";
const std::string kDemoMap = QUORVANE_DEMO_DIR "/demo.map";

class DemoImage : public RecoverTest {
protected:
    void SetUp() override {
        std::ifstream in(kDemoImage, std::ios::binary);
        m_demo.assign(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened leaves m_demo empty, so this size, 2880 sectors of 512
        // bytes, also catches a missing image.
        ASSERT_EQ(m_demo.size(), 1474560u);
        m_map = drive::ReadBadSectorMap(kDemoMap);
        ASSERT_TRUE(m_map.ok) << m_map.error;
    }

    // Puts in the image as built and then fails the sectors listed in the map; the damage lives in
    // the simulated drive, while demo.img itself stays sound.
    drive::SimulatedDrive& InsertDemo() {
        drive::SimulatedDrive& drive = Insert(m_demo);
        for (std::uint32_t sector : m_map.unreadable) {
            drive.FailSector(sector);
        }
        return drive;
    }

    std::vector<std::uint8_t> m_demo;
    drive::BadSectorMap m_map;
};

TEST_F(DemoImage, TheMapMakesOneSectorOfTheFirstFatAndOneDataSectorUnreadable) {
    ASSERT_EQ(m_map.unreadable.size(), 2u);
    EXPECT_EQ(*m_map.unreadable.begin(), 1u);
    // Data starts at sector 33: one boot sector, two FAT copies of 9 and 14 root directory sectors
    // come before it.
    EXPECT_GE(*m_map.unreadable.rbegin(), 33u);
}

TEST_F(DemoImage, EveryFileRecoversOnBothPathsWithSpacesForTheBadSector) {
    if (!HaveTools("mtype")) {
        GTEST_SKIP() << "mtools is not installed";
    }
    const struct {
        CString path;
        std::string dosPath;
        std::string output;
    } files[] = {
        {"README.TXT", "README.TXT", "README.TXT"},
        {"DOCS\\LETTER.TXT", "DOCS/LETTER.TXT", "LETTER.TXT"},
        {"DOCS\\OLD\\NOTES.TXT", "DOCS/OLD/NOTES.TXT", "NOTES.TXT"},
        {"PHOTOS\\DISK.BMP", "PHOTOS/DISK.BMP", "DISK.BMP"},
    };
    for (bool perSector : {true, false}) {
        InsertDemo().SetPerSectorChannelOffered(perSector);
        for (const auto& f : files) {
            // mtype reads the image file, not the drive, so it shows the text without the damage.
            const auto shown = RunTool("mtype -i '" + kDemoImage + "' ::" + f.dosPath);
            ASSERT_TRUE(shown) << f.dosPath;
            std::vector<std::uint8_t> expected(shown->begin(), shown->end());
            ASSERT_GT(expected.size(), 100u) << f.dosPath;
            // The recovery writes whole sectors, so the expected bytes are rounded up with zeros:
            // 700 bytes would become (700 + 511) / 512 * 512 = 1024.
            expected.resize((expected.size() + 511) / 512 * 512, 0);
            if (f.output == "LETTER.TXT") {
                // The bad data sector is the second one of LETTER.TXT, bytes 512 to 1023.
                std::fill(expected.begin() + 512, expected.begin() + 1024, ' ');
            }
            // The answer has to be queued before the recovery, which shows the box while it runs.
            ExpectRecovered();

            EXPECT_EQ(Recover(f.path), Outcome::Succeeded) << f.path;

            EXPECT_EQ(m_dir.Read(f.output), expected) << f.path << (perSector ? "" : ", raw");
        }
    }
}

}  // namespace
