// Drive A: of Windows itself, under Wine: the prefix's raw volume \\.\A: is an image file that
// each test fills, so the real CreateFileA / SetFilePointer / ReadFile / WriteFile code runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "floppy/SectorAccess.h"
#include "platform/drive/win32/Win32Drive.h"
#include "platform/ui/Wnd.h"
#include "recover/FileRecoverer.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#include "tools/Fat12Builder.h"

namespace {

// The image behind the prefix's a:: device, as this program reaches it (Wine's Z: is the root).
std::string FloppyPath() {
    // An unset variable gives an empty string, which SetUp turns into a failure before a test can
    // try to open it.
    const char* unixPath = std::getenv("QUORVANE_WINE_FLOPPY");
    if (unixPath == nullptr) {
        return {};
    }
    // The variable holds an absolute Unix path: "/tmp/a.img" becomes "Z:/tmp/a.img".
    return "Z:" + std::string(unixPath);
}

// Each byte depends on its sector number and on its offset in the image, so a read from the wrong
// place shows up in the comparison. With 512-byte sectors, sector 33 starts with 54 (231 + 79,
// less 256) and sector 34 with 71 (238 + 89, less 256).
std::vector<std::uint8_t> Numbered() {
    std::vector<std::uint8_t> image(Fat12Builder::kDiskBytes);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i / Fat12Builder::kSectorBytes) * 7 + i % 251);
    }
    return image;
}

// The bytes run 5, 18, 31 and so on, wrapping at 256. They are the same at every call, so a test
// can compare against them without storing a copy.
std::vector<std::uint8_t> Bytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    return bytes;
}

class RealDriveA : public testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so a prefix without an
    // image is reported as a failure, not passed over.
    void SetUp() override {
        ASSERT_FALSE(FloppyPath().empty())
            << "QUORVANE_WINE_FLOPPY names no image: run the tests in a prefix of "
               "scripts/wine-prefix";
    }

    // Truncating drops whatever an earlier test left. The stream closes when the method returns,
    // so the bytes are in the file before the drive opens it.
    void Insert(const std::vector<std::uint8_t>& image) {
        std::ofstream out(FloppyPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        ASSERT_TRUE(out.good());
    }

    // Reads the image file directly, not through the drive under test, so a write is judged by
    // what reached the file.
    std::vector<std::uint8_t> Disk() const {
        std::ifstream in(FloppyPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Counts linear sectors from 0, and the range must lie inside the image. Sectors(image, 33, 4)
    // gives bytes 16896 up to, but not including, 18944.
    static std::vector<std::uint8_t> Sectors(const std::vector<std::uint8_t>& image, int first,
                                             int count) {
        const auto begin = image.begin() + first * Fat12Builder::kSectorBytes;
        return {begin, begin + count * Fat12Builder::kSectorBytes};
    }

    TestUser m_user;
    drive::Win32Drive m_drive;
};

#ifdef _WIN64
TEST_F(RealDriveA, The64BitProgramFindsNoVwin32DeviceAndUsesTheRawVolume) {
    EXPECT_EQ(m_drive.OpenPerSectorChannel(), nullptr);
    EXPECT_NE(m_drive.OpenRawVolume(drive::Access::Read), nullptr);
}
#else
// Wine opens no VxD for a Win32 program, so here the 32-bit program takes the raw volume as on
// Windows NT, and the tests below run that path; the simulated drive runs the VWIN32 one.
TEST_F(RealDriveA, The32BitProgramUnderWineFindsNoVwin32DeviceAndUsesTheRawVolume) {
    EXPECT_EQ(m_drive.OpenPerSectorChannel(), nullptr);
    EXPECT_NE(m_drive.OpenRawVolume(drive::Access::Read), nullptr);
}
#endif

TEST_F(RealDriveA, AReadReachesTheImagesSectorsAcrossATrack) {
    const std::vector<std::uint8_t> image = Numbered();
    Insert(image);
    CSectorAccess access(m_drive, AfxUnownedBoxes());
    // Head 1, sector 16, cylinder 0 is linear sector 33; the run ends on the next cylinder.
    auto buffer = access.ReadSectors(1, 16, 0, 4, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(access.m_bSectorError);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer->Data(), buffer->Data() + buffer->Size()),
              Sectors(image, 33, 4));
    // The last sector of the disk: (79 * 2 + 1) * 18 + 18 - 1 = 2879, of 2880 in all.
    auto last = access.ReadSectors(1, 18, 79, 1, true);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(last->Data(), last->Data() + last->Size()),
              Sectors(image, 2879, 1));
}

TEST_F(RealDriveA, AWriteOfATrackLandsOnTheImageAndNowhereElse) {
    const std::vector<std::uint8_t> before(Fat12Builder::kDiskBytes, 0);
    Insert(before);
    const std::vector<std::uint8_t> track = Bytes(18 * Fat12Builder::kSectorBytes);
    CSectorAccess access(m_drive, AfxUnownedBoxes());
    access.WriteSectors(0, 1, 5, 18, track.data());
    EXPECT_FALSE(access.m_bSectorError);
    // Cylinder 5, head 0, sector 1 is linear sector (5 * 2 + 0) * 18 = 180, so the track covers
    // 180 to 197. Comparing the whole image also catches a byte changed elsewhere or a file that
    // grew.
    std::vector<std::uint8_t> expected = before;
    std::copy(track.begin(), track.end(), expected.begin() + 180 * Fat12Builder::kSectorBytes);
    EXPECT_EQ(Disk(), expected);
}

TEST_F(RealDriveA, AFileIsRecoveredThroughTheRawVolume) {
    Fat12Builder disk;
    auto dir1 = disk.AddDirectory("DIR1");
    const std::vector<std::uint8_t> contents = Bytes(3000);
    disk.AddFile(dir1, "MYFILE.EXT", contents);
    Insert(disk.Image());
    TempDir dir;
    m_user.AnswerBox("\nFile Recovered !\n", IDOK, "Recovery Wizard !!",
                     MB_OK | MB_ICONINFORMATION);
    CProgressCtrl progress;
    CFileRecoverer recoverer(m_drive);
    recoverer.RecoverByPath("dir1\\myfile.ext", progress);
    std::vector<std::uint8_t> expected = contents;
    // 3000 bytes take six sectors, and the recoverer used here keeps the last one whole: 3072
    // bytes, the final 72 being the zeros that follow the contents on the disk.
    expected.resize(3072, 0);
    EXPECT_EQ(dir.Read("MYFILE.EXT"), expected);
}

TEST_F(RealDriveA, ADriveThatCannotBeOpenedShowsFailedOncePerCallWithTheSystemsReason) {
    Insert(Numbered());
    const std::string image = FloppyPath();
    const std::string away = image + ".away";
    // With the image moved away, the open fails with error 2, file not found. The checks that
    // follow are EXPECTs, so even when one fails the test goes on to the rename that gives the
    // later tests their image back.
    ASSERT_EQ(std::rename(image.c_str(), away.c_str()), 0);
    m_user.AnswerBox("Failed !\n\nDrive A: could not be opened (Windows error 2: " +
                         drive::SystemCalls().ErrorText(2) + ").",
                     IDOK, std::nullopt, MB_OK);
    CSectorAccess access(m_drive, AfxUnownedBoxes());
    EXPECT_EQ(access.ReadSectors(0, 1, 0, 1, false), nullptr);
    EXPECT_TRUE(access.m_bSectorError);
    ASSERT_EQ(std::rename(away.c_str(), image.c_str()), 0);
}

}  // namespace
