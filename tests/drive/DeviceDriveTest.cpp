#include "platform/drive/DeviceDrive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "floppy/SectorAccess.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

namespace {

using drive::Access;
using drive::DeviceDrive;
using drive::DIOC_REGISTERS;
using drive::Transfer;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSector = 512;
constexpr std::size_t kDiskBytes = 1474560;

Bytes Image(std::uint8_t seed) {
    Bytes image(kDiskBytes);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i / kSector) * 13 + i % 7 + seed);
    }
    return image;
}

Bytes SectorOf(const Bytes& image, std::uint32_t linear) {
    return Bytes(image.begin() + std::ptrdiff_t{linear} * kSector,
                 image.begin() + std::ptrdiff_t{linear + 1} * kSector);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sends one request: whether it came back without the carry flag.
bool Send(drive::IPerSectorChannel& channel, std::uint32_t code, std::uint8_t* slot,
          std::uint32_t linear) {
    DIOC_REGISTERS regs{};
    regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot);
    regs.reg_EDX = linear;
    regs.reg_ECX = 1;
    regs.reg_EAX = 0;
    return channel.DeviceIoControl(code, regs) && (regs.reg_Flags & drive::CARRY_FLAG) == 0;
}

class DeviceDriveTest : public testing::Test {
protected:
    DeviceDriveTest() : m_image(Image(1)), m_path(m_dir.Path() / "floppy.img") {
        WriteFile(m_path, m_image);
    }

    TempDir m_dir;
    Bytes m_image;
    std::filesystem::path m_path;
};

TEST_F(DeviceDriveTest, PerSectorRequestsLandAtTheirSector) {
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    auto channel = drive.OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    Bytes slot(kSector, 0x20);
    for (std::uint32_t linear : {0u, 1u, 33u, 2879u}) {
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), linear)) << linear;
        EXPECT_EQ(slot, SectorOf(m_image, linear)) << linear;
    }
    Bytes data(kSector, 0xD7);
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, data.data(), 700));
    channel.reset();
    Bytes expected = m_image;
    std::copy(data.begin(), data.end(), expected.begin() + 700 * kSector);
    EXPECT_EQ(ReadFile(m_path), expected);
}

TEST_F(DeviceDriveTest, MalformedRequestsAreRejected) {
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    auto channel = drive.OpenPerSectorChannel();
    Bytes slot(kSector, 0x20);
    DIOC_REGISTERS regs{};
    regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot.data());
    regs.reg_ECX = 2;
    EXPECT_FALSE(channel->DeviceIoControl(drive::VWIN32_DIOC_DOS_INT25, regs));
    regs.reg_ECX = 1;
    regs.reg_EAX = 1;
    EXPECT_FALSE(channel->DeviceIoControl(drive::VWIN32_DIOC_DOS_INT25, regs));
    regs.reg_EAX = 0;
    EXPECT_FALSE(channel->DeviceIoControl(7, regs));
    EXPECT_EQ(slot, Bytes(kSector, 0x20));
}

TEST_F(DeviceDriveTest, UnreadableAndMissingSectorsFailAndTransferNothing) {
    DeviceDrive drive(m_path.string(), Transfer::PerSector, {5, 6, 2000});
    auto channel = drive.OpenPerSectorChannel();
    Bytes slot(kSector, 0xAA);
    Bytes data(kSector, 0x3C);
    for (std::uint32_t linear : {5u, 6u, 2000u, 2880u, 5000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), linear)) << linear;
        EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, data.data(), linear)) << linear;
    }
    EXPECT_EQ(slot, Bytes(kSector, 0xAA));
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 7));
    EXPECT_EQ(slot, SectorOf(m_image, 7));
    channel.reset();
    EXPECT_EQ(ReadFile(m_path), m_image);
}

TEST_F(DeviceDriveTest, WholeRunTransfersAtTheRememberedOffset) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun);
    EXPECT_EQ(drive.OpenPerSectorChannel(), nullptr);
    Bytes run(18 * kSector, 0x20);
    {
        auto volume = drive.OpenRawVolume(Access::Read);
        ASSERT_NE(volume, nullptr);
        std::uint32_t transferred = 0;
        EXPECT_TRUE(volume->SetFilePointer(36 * kSector));
        EXPECT_TRUE(volume->ReadFile(run.data(), 18 * kSector, transferred));
        EXPECT_EQ(transferred, 18 * kSector);
    }
    EXPECT_TRUE(std::equal(run.begin(), run.end(), m_image.begin() + 36 * kSector));

    Bytes data(18 * kSector, 0x81);
    {
        auto volume = drive.OpenRawVolume(Access::Write);
        ASSERT_NE(volume, nullptr);
        std::uint32_t transferred = 0;
        volume->SetFilePointer(2862 * kSector);
        EXPECT_TRUE(volume->WriteFile(data.data(), 18 * kSector, transferred));
        EXPECT_EQ(transferred, 18 * kSector);
    }
    Bytes expected = m_image;
    std::copy(data.begin(), data.end(), expected.begin() + 2862 * kSector);
    EXPECT_EQ(ReadFile(m_path), expected);
}

TEST_F(DeviceDriveTest, AWholeRunTouchingABadOrMissingSectorFailsWithEio) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun, {40});
    struct Case {
        const char* what;
        std::uint32_t first;
        std::uint32_t count;
    } cases[] = {{"bad sector inside", 36, 18},
                 {"bad sector first", 40, 1},
                 {"beyond the disk", 2879, 2},
                 {"past the end", 2880, 1}};
    for (const Case& c : cases) {
        Bytes run(c.count * kSector, 0xAA);
        std::uint32_t transferred = 0;
        auto reader = drive.OpenRawVolume(Access::Read);
        reader->SetFilePointer(c.first * kSector);
        EXPECT_FALSE(reader->ReadFile(run.data(), c.count * kSector, transferred)) << c.what;
        EXPECT_EQ(reader->GetLastError(), static_cast<std::uint32_t>(EIO)) << c.what;
        EXPECT_EQ(run, Bytes(c.count * kSector, 0xAA)) << c.what;

        auto writer = drive.OpenRawVolume(Access::Write);
        writer->SetFilePointer(c.first * kSector);
        EXPECT_FALSE(writer->WriteFile(run.data(), c.count * kSector, transferred)) << c.what;
        EXPECT_EQ(writer->GetLastError(), static_cast<std::uint32_t>(EIO)) << c.what;
    }
    EXPECT_EQ(ReadFile(m_path), m_image);
    // The sectors around the bad one still transfer.
    auto reader = drive.OpenRawVolume(Access::Read);
    Bytes run(4 * kSector);
    std::uint32_t transferred = 0;
    reader->SetFilePointer(36 * kSector);
    EXPECT_TRUE(reader->ReadFile(run.data(), 4 * kSector, transferred));
    EXPECT_EQ(reader->GetLastError(), 0u);
}

TEST_F(DeviceDriveTest, AVolumeTransfersOnlyTheWayItWasOpened) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun);
    Bytes buffer(kSector, 0x20);
    std::uint32_t transferred = 0;
    auto reader = drive.OpenRawVolume(Access::Read);
    EXPECT_FALSE(reader->WriteFile(buffer.data(), kSector, transferred));
    EXPECT_NE(reader->GetLastError(), 0u);
    auto writer = drive.OpenRawVolume(Access::Write);
    EXPECT_FALSE(writer->ReadFile(buffer.data(), kSector, transferred));
    EXPECT_EQ(buffer, Bytes(kSector, 0x20));
    EXPECT_EQ(ReadFile(m_path), m_image);
}

TEST_F(DeviceDriveTest, OpeningNeverCreatesOrTruncates) {
    const auto missing = m_dir.Path() / "none.img";
    for (Transfer transfer : {Transfer::PerSector, Transfer::WholeRun}) {
        DeviceDrive drive(missing.string(), transfer);
        EXPECT_EQ(drive.OpenPerSectorChannel(), nullptr);
        EXPECT_EQ(drive.OpenRawVolume(Access::Read), nullptr);
        EXPECT_EQ(drive.OpenRawVolume(Access::Write), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    drive.OpenRawVolume(Access::Write).reset();
    drive.OpenPerSectorChannel().reset();
    EXPECT_EQ(ReadFile(m_path), m_image);
}

TEST_F(DeviceDriveTest, EveryOpenOpensThePathAnew) {
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    const Bytes second = Image(99);
    const auto replacement = m_dir.Path() / "second.img";
    WriteFile(replacement, second);

    Bytes slot(kSector, 0x20);
    {
        auto channel = drive.OpenPerSectorChannel();
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 9));
        EXPECT_EQ(slot, SectorOf(m_image, 9));
    }
    std::filesystem::rename(replacement, m_path);
    {
        auto channel = drive.OpenPerSectorChannel();
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 9));
        EXPECT_EQ(slot, SectorOf(second, 9));
    }
    WriteFile(m_path, m_image);
    auto volume = drive.OpenRawVolume(Access::Read);
    std::uint32_t transferred = 0;
    volume->SetFilePointer(9 * kSector);
    EXPECT_TRUE(volume->ReadFile(slot.data(), kSector, transferred));
    EXPECT_EQ(slot, SectorOf(m_image, 9));
}

TEST_F(DeviceDriveTest, ABadSectorReadsAsSpacesThroughTheSectorAccess) {
    DeviceDrive perSector(m_path.string(), Transfer::PerSector, {3});
    drive::ScopedDriveA installed(perSector);
    CSectorAccess access;
    auto fat = access.ReadSectors(0, 2, 0, 9, false);
    EXPECT_TRUE(access.m_bSectorError);
    EXPECT_TRUE(fat->IsUnread(2));
    EXPECT_TRUE(std::all_of(fat->Data() + 2 * kSector, fat->Data() + 3 * kSector,
                            [](BYTE b) { return b == 0x20; }));
    EXPECT_TRUE(std::equal(fat->Data() + 3 * kSector, fat->Data() + 9 * kSector,
                           m_image.begin() + 4 * kSector));
    auto withCopy = access.ReadSectors(0, 2, 0, 9, true);
    EXPECT_FALSE(withCopy->IsUnread(2));
    EXPECT_TRUE(std::equal(withCopy->Data() + 2 * kSector, withCopy->Data() + 3 * kSector,
                           m_image.begin() + 12 * kSector));

    DeviceDrive wholeRun(m_path.string(), Transfer::WholeRun, {3});
    drive::ScopedDriveA wholeRunInstalled(wholeRun);
    CSectorAccess other;
    auto run = other.ReadSectors(0, 2, 0, 9, true);
    EXPECT_TRUE(other.m_bSectorError);
    EXPECT_TRUE(
        std::all_of(run->Data(), run->Data() + run->Size(), [](BYTE b) { return b == 0x20; }));
}

TEST_F(DeviceDriveTest, AFailedWholeRunWriteShowsTheErrno) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun, {100});
    drive::ScopedDriveA installed(drive);
    TestUser user;
    user.AnswerBox(std::to_string(EIO), IDOK, CString("Reading sectors ...Failed  "), MB_OK);
    CSectorAccess access;
    const Bytes data(18 * kSector, 0x00);
    access.WriteSectors(1, 1, 2, 18, data.data());  // linear 90 to 107
    EXPECT_TRUE(access.m_bSectorError);
    EXPECT_EQ(ReadFile(m_path), m_image);
}

}  // namespace
