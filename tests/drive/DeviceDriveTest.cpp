#include "platform/drive/DeviceDrive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "floppy/SectorAccess.h"
#include "platform/drive/TrackCache.h"
#include "platform/ui/Wnd.h"
#include "tests/drive/DriveHelpers.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/WriteWatch.h"
#else
#include "platform/system/File.h"
#include "platform/system/Folder.h"
#endif

namespace {

using drive::Access;
using drive::DeviceDrive;
using drive::DIOC_REGISTERS;
using drive::Transfer;
using drive_helpers::Bytes;

constexpr std::uint32_t kSector = 512;
constexpr std::size_t kDiskBytes = 1474560;

using drive_helpers::Image;
using drive_helpers::ReadFile;
using drive_helpers::SectorOf;
using drive_helpers::Send;
using drive_helpers::WriteFile;

// m_dir stands first because m_path is built from it and members are initialised in the order of
// declaration. m_image keeps the bytes the file held at the start, so comparing the file with it
// shows an unwanted write.
class DeviceDriveTest : public testing::Test {
protected:
    DeviceDriveTest() : m_image(Image(1)), m_path(m_dir.Path() / "floppy.img") {
        WriteFile(m_path, m_image);
    }

    TempDir m_dir;
    Bytes m_image;
    std::filesystem::path m_path;
};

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
        // Sectors 2862 to 2879 are the last 18, so the run ends exactly at the end of the disk and
        // must not be refused as going beyond it.
        volume->SetFilePointer(2862 * kSector);
        EXPECT_TRUE(volume->WriteFile(data.data(), 18 * kSector, transferred));
        EXPECT_EQ(transferred, 18 * kSector);
    }
    Bytes expected = m_image;
    std::copy(data.begin(), data.end(), expected.begin() + 2862 * kSector);
    EXPECT_EQ(ReadFile(m_path), expected);
}

TEST_F(DeviceDriveTest, AWholeRunTouchingABadOrMissingSectorFailsWithTheSystemsCode) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun, {40});
    // A bad sector gives one code for reading and another for writing, while a sector that does
    // not exist gives the same code for both. One such sector fails the whole run: 36 to 53 hold
    // the bad 40, and 2879 with a count of 2 fails although its first sector exists.
    struct Case {
        const char* what;
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t readError;
        std::uint32_t writeError;
    } cases[] = {
        {"bad sector inside", 36, 18, drive::kErrorCrc, drive::kErrorWriteFault},
        {"bad sector first", 40, 1, drive::kErrorCrc, drive::kErrorWriteFault},
        {"beyond the disk", 2879, 2, drive::kErrorSectorNotFound, drive::kErrorSectorNotFound},
        {"past the end", 2880, 1, drive::kErrorSectorNotFound, drive::kErrorSectorNotFound}};
    for (const Case& c : cases) {
        Bytes run(c.count * kSector, 0xAA);
        std::uint32_t transferred = 0;
        auto reader = drive.OpenRawVolume(Access::Read);
        reader->SetFilePointer(c.first * kSector);
        EXPECT_FALSE(reader->ReadFile(run.data(), c.count * kSector, transferred)) << c.what;
        EXPECT_EQ(reader->GetLastError(), c.readError) << c.what;
        // The buffer still holds its fill, so not even the good sectors before the bad one were
        // copied.
        EXPECT_EQ(run, Bytes(c.count * kSector, 0xAA)) << c.what;

        auto writer = drive.OpenRawVolume(Access::Write);
        writer->SetFilePointer(c.first * kSector);
        EXPECT_FALSE(writer->WriteFile(run.data(), c.count * kSector, transferred)) << c.what;
        EXPECT_EQ(writer->GetLastError(), c.writeError) << c.what;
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

TEST_F(DeviceDriveTest, ATransferOfPartOfASectorFailsWithInvalidParameter) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun);
    Bytes buffer(kSector + 1, 0x20);
    std::uint32_t transferred = 0;
    auto reader = drive.OpenRawVolume(Access::Read);
    // The start is on a sector boundary here, but 513 bytes are one too many.
    reader->SetFilePointer(kSector);
    EXPECT_FALSE(reader->ReadFile(buffer.data(), kSector + 1, transferred));
    EXPECT_EQ(reader->GetLastError(), drive::kErrorInvalidParameter);
    auto writer = drive.OpenRawVolume(Access::Write);
    // Now the length is one whole sector, but byte 515 lies inside sector 1.
    writer->SetFilePointer(kSector + 3);
    EXPECT_FALSE(writer->WriteFile(buffer.data(), kSector, transferred));
    EXPECT_EQ(writer->GetLastError(), drive::kErrorInvalidParameter);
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
    // Opening for writing and closing without a transfer must leave the bytes alone; an open mode
    // that truncates would show in the comparison.
    drive.OpenRawVolume(Access::Write).reset();
    drive.OpenPerSectorChannel().reset();
    EXPECT_EQ(ReadFile(m_path), m_image);
}

// Each open opens the path anew, so it sees what was written to the disk since; but a file put
// under the drive's name in the middle of a run is another disk: that open fails, and so does
// every later one on both paths, for reading and for writing, even once the name holds the
// first disk's bytes again.
TEST_F(DeviceDriveTest, AFileSwappedUnderTheNameStopsEveryOpen) {
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    Bytes slot(kSector, 0x20);
    const Bytes rewritten = Image(42);
    WriteFile(m_path, rewritten);
    {
        auto channel = drive.OpenPerSectorChannel();
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 9));
        EXPECT_EQ(slot, SectorOf(rewritten, 9));
    }
    EXPECT_FALSE(drive.Replaced());

    const auto replacement = m_dir.Path() / "second.img";
    WriteFile(replacement, Image(99));
    std::filesystem::rename(replacement, m_path);
    EXPECT_EQ(drive.OpenPerSectorChannel(), nullptr);
    EXPECT_TRUE(drive.Replaced());
    WriteFile(m_path, rewritten);
    EXPECT_EQ(drive.OpenPerSectorChannel(), nullptr);
    EXPECT_EQ(drive.OpenRawVolume(Access::Read), nullptr);
    EXPECT_EQ(drive.OpenRawVolume(Access::Write), nullptr);
    EXPECT_EQ(ReadFile(m_path), rewritten);
}

// Between operations the disk may be changed (the window keeps drive A: for its life): the next
// operation reads the disk now in the drive, on its own and below the track cache, while within
// an operation the change stops every open as above.
TEST_F(DeviceDriveTest, AnotherDiskBetweenOperationsIsReadByTheNextOperation) {
    DeviceDrive device(m_path.string(), Transfer::PerSector);
    drive::TrackCache cached(device);
    for (drive::IDrive* drive :
         {static_cast<drive::IDrive*>(&device), static_cast<drive::IDrive*>(&cached)}) {
        WriteFile(m_path, Image(1));
        const Bytes second = Image(7);
        {
            drive::Operation first(*drive);
            ASSERT_NE(drive->OpenPerSectorChannel(), nullptr);
            const auto replacement = m_dir.Path() / "second.img";
            WriteFile(replacement, second);
            std::filesystem::rename(replacement, m_path);
            EXPECT_EQ(drive->OpenPerSectorChannel(), nullptr);
            EXPECT_TRUE(drive->Replaced());
        }
        drive::Operation next(*drive);
        EXPECT_FALSE(drive->Replaced());
        auto channel = drive->OpenPerSectorChannel();
        ASSERT_NE(channel, nullptr);
        Bytes slot(kSector, 0x20);
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 9));
        EXPECT_EQ(slot, SectorOf(second, 9));
    }
}

// A channel opened before the swap opens the name for writing only at its first write request:
// that open finds the other disk, and the write fails without a byte written to it.
TEST_F(DeviceDriveTest, AWriteAfterTheSwapIsRefusedBeforeAnyByteIsWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to replace a file that an open channel holds";
#endif
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    auto channel = drive.OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    const Bytes other = Image(99);
    const auto replacement = m_dir.Path() / "second.img";
    WriteFile(replacement, other);
    std::filesystem::rename(replacement, m_path);

    Bytes slot(kSector, 0x55);
    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, slot.data(), 9));
    EXPECT_TRUE(drive.Replaced());
    EXPECT_EQ(ReadFile(m_path), other);
}

#ifndef _WIN32
// The drive is a loop block device; pointing it at another file in the middle of a run is
// another disk. Needs root (losetup).
TEST_F(DeviceDriveTest, ALoopDeviceRepointedAtAnotherFileIsAnotherDisk) {
    if (::geteuid() != 0 || std::system("command -v losetup >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs root and losetup to point a loop device at a file";
    }
    const auto other = m_dir.Path() / "other.img";
    WriteFile(other, Image(99));
    const std::string listed = (m_dir.Path() / "loop").string();
    if (std::system(("losetup -f --show " + m_path.string() + " >" + listed).c_str()) != 0) {
        GTEST_SKIP() << "no loop device could be set up";
    }
    std::ifstream in(listed);
    std::string loop;
    std::getline(in, loop);
    ASSERT_FALSE(loop.empty());
    {
        DeviceDrive drive(loop, Transfer::PerSector);
        Bytes slot(kSector, 0x20);
        // Not a fatal assertion: the loop device is let go of below whatever happens.
        if (auto channel = drive.OpenPerSectorChannel()) {
            EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 9));
            EXPECT_EQ(slot, SectorOf(m_image, 9));
        } else {
            ADD_FAILURE() << "the loop device did not open";
        }
        EXPECT_EQ(
            std::system(
                ("losetup -d " + loop + " && losetup " + loop + " " + other.string()).c_str()),
            0);
        EXPECT_EQ(drive.OpenRawVolume(Access::Write), nullptr);
        EXPECT_TRUE(drive.Replaced());
    }
    std::system(("losetup -d " + loop).c_str());
    EXPECT_EQ(ReadFile(other), Image(99));
}
#endif

TEST_F(DeviceDriveTest, ABadSectorReadsAsSpacesThroughTheSectorAccess) {
    DeviceDrive perSector(m_path.string(), Transfer::PerSector, {3});
    CSectorAccess access(perSector, AfxUnownedBoxes());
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

    // The whole run fails, and is read again sector by sector: the same as the per-sector path.
    DeviceDrive wholeRun(m_path.string(), Transfer::WholeRun, {3});
    CSectorAccess other(wholeRun, AfxUnownedBoxes());
    auto run = other.ReadSectors(0, 2, 0, 9, true);
    EXPECT_TRUE(other.m_bSectorError);
    EXPECT_FALSE(run->IsUnread(2));
    EXPECT_TRUE(std::equal(run->Data(), run->Data() + run->Size(), withCopy->Data()));
}

// An image file of a 1.44 MB disk cut short after the run began: on both paths the sectors
// before the cut read and the rest of the run fails, instead of a short read counting as the
// whole run.
TEST_F(DeviceDriveTest, AnImageCutShortInARunFailsTheSectorsPastTheCut) {
    std::filesystem::resize_file(m_path, 20 * kSector + 100);
    for (Transfer transfer : {Transfer::PerSector, Transfer::WholeRun}) {
        DeviceDrive drive(m_path.string(), transfer, {}, 2880);
        CSectorAccess access(drive, AfxUnownedBoxes());
        // The test's image has no boot sector to tell its layout.
        access.SetDiskLayout(fat12::DiskLayout{});
        auto run = access.ReadSectors(1, 1, 0, 18, false);  // linear 18 to 35
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(access.m_bSectorError);
        for (int i = 0; i < 18; ++i) {
            EXPECT_EQ(run->IsUnread(i), i >= 2) << i;
        }
        EXPECT_TRUE(
            std::equal(run->Data(), run->Data() + 2 * kSector, m_image.begin() + 18 * kSector));
    }
}

TEST_F(DeviceDriveTest, AFailedWholeRunWriteShowsTheSystemsCode) {
    DeviceDrive drive(m_path.string(), Transfer::WholeRun, {100});
    TestUser user;
    user.AnswerBox(std::to_string(drive::kErrorWriteFault), IDOK,
                   CString("Reading sectors ...Failed  "), MB_OK);
    CSectorAccess access(drive, AfxUnownedBoxes());
    const Bytes data(18 * kSector, 0x00);
    access.WriteSectors(1, 1, 2, 18, data.data());  // linear 90 to 107
    EXPECT_TRUE(access.m_bSectorError);
    EXPECT_EQ(ReadFile(m_path), m_image);
}

#ifdef _WIN32
// Windows tells files apart by the volume and the file index: the drive's own file is known by
// another case of its name, by a hard link, and through a path past MAX_PATH.
TEST_F(DeviceDriveTest, ItsOwnFileIsKnownByItsIndexWhateverTheName) {
    const auto other = m_dir.Path() / "other.img";
    WriteFile(other, m_image);
    std::filesystem::create_hard_link(m_path, m_dir.Path() / "hard.img");
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    for (const auto& name : {m_dir.Path() / "hard.img", m_dir.Path() / "FLOPPY.IMG"}) {
        EXPECT_TRUE(drive.IsOwnFile(name.string())) << name;
    }
    EXPECT_FALSE(drive.IsOwnFile(other.string()));

    // A drive in a folder past MAX_PATH, made through the program's own calls.
    std::unique_ptr<sys::Folder> deep = sys::Folder::Open(m_dir.Path().string());
    ASSERT_NE(deep, nullptr);
    for (int level = 0; level < 5; ++level) {
        ASSERT_TRUE(deep->Make(std::string(60, 'd')));
        deep = deep->Enter(std::string(60, 'd'));
        ASSERT_NE(deep, nullptr);
    }
    std::string made = "floppy-XXXXXX";
    const int fd = deep->MakeUniqueFile(made);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sys::Write(fd, m_image.data(), m_image.size()),
              static_cast<std::ptrdiff_t>(m_image.size()));
    ASSERT_TRUE(sys::Close(fd));
    ASSERT_TRUE(deep->MoveNew(made, "deep.img"));
    ASSERT_GT(deep->PathOf("deep.img").size(), 300u);
    DeviceDrive deepDrive(deep->PathOf("deep.img"), Transfer::PerSector);
    EXPECT_TRUE(deepDrive.IsOwnFile(deep->PathOf("DEEP.IMG")));
    EXPECT_FALSE(deepDrive.IsOwnFile(m_path.string()));
    EXPECT_FALSE(deepDrive.IsOwnFile(deep->PathOf("none.img")));
}
#endif

}  // namespace

#ifndef _WIN32  // hard links, symbolic links and file notifications of the system
namespace {

#ifndef _WIN32  // the write watch is Linux's
// A write that the system cuts short (a file size limit, as a full disk does) fails on both
// paths: the per-sector request that could not be written whole, the whole run.
TEST_F(DeviceDriveTest, AShortWriteFailsOnBothPaths) {
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    std::filesystem::resize_file(m_path, 20 * kSector + 100);
    rlimit limited = previous;
    limited.rlim_cur = 20 * kSector + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Bytes data(18 * kSector, 0x55);
    bool failed[2] = {false, false};
    std::size_t boxes = 0;
    for (Transfer transfer : {Transfer::PerSector, Transfer::WholeRun}) {
        DeviceDrive drive(m_path.string(), transfer, {}, 2880);
        TestUser user;
        if (transfer == Transfer::WholeRun) {
            user.AnswerBox(std::to_string(drive::kErrorGenFailure), IDOK,
                           CString("Reading sectors ...Failed  "), MB_OK);
        }
        CSectorAccess access(drive, AfxUnownedBoxes());
        access.SetDiskLayout(fat12::DiskLayout{});
        access.WriteSectors(1, 1, 0, 18, data.data());  // linear 18 to 35
        failed[transfer == Transfer::WholeRun] = access.m_bSectorError;
        boxes += user.Boxes().size();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(failed[0]);
    EXPECT_TRUE(failed[1]);
    EXPECT_EQ(boxes, 1u);
    EXPECT_EQ(std::filesystem::file_size(m_path), 20 * kSector + 100);
}

TEST_F(DeviceDriveTest, ReadingNeverOpensTheDriveForWriting) {
    WriteWatch watch(m_path);
    for (Transfer transfer : {Transfer::PerSector, Transfer::WholeRun}) {
        DeviceDrive drive(m_path.string(), transfer);
        CSectorAccess access(drive, AfxUnownedBoxes());
        ASSERT_NE(access.ReadSectors(0, 1, 0, 18, true), nullptr);
    }
    EXPECT_EQ(watch.Events(), "");

    // The first write request opens it for writing.
    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    auto channel = drive.OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    Bytes sector(kSector);
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, sector.data(), 5));
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, sector.data(), 6));
    channel.reset();
    EXPECT_EQ(watch.Events(), "written, opened for writing");
    EXPECT_EQ(SectorOf(ReadFile(m_path), 6), SectorOf(m_image, 5));
}
#endif

#ifndef _WIN32  // links, permissions and devices are POSIX's
TEST_F(DeviceDriveTest, ItsOwnFileIsKnownByEveryNameThatLeadsToIt) {
    const auto other = m_dir.Path() / "other.img";
    WriteFile(other, m_image);
    std::filesystem::create_hard_link(m_path, m_dir.Path() / "hard.img");
    std::filesystem::create_symlink(m_path, m_dir.Path() / "soft.img");
    std::filesystem::create_symlink(other, m_dir.Path() / "elsewhere.img");

    DeviceDrive drive(m_path.string(), Transfer::PerSector);
    EXPECT_TRUE(drive.IsOwnFile(m_path.string()));
    EXPECT_TRUE(drive.IsOwnFile((m_dir.Path() / "hard.img").string()));
    EXPECT_TRUE(drive.IsOwnFile((m_dir.Path() / "soft.img").string()));
    EXPECT_TRUE(drive.IsOwnFile((m_dir.Path() / "." / "floppy.img").string()));
    EXPECT_FALSE(drive.IsOwnFile(other.string()));
    EXPECT_FALSE(drive.IsOwnFile((m_dir.Path() / "elsewhere.img").string()));
    EXPECT_FALSE(drive.IsOwnFile((m_dir.Path() / "none.img").string()));

    // A drive named by a link owns the link's name too, not only what it leads to.
    DeviceDrive linked((m_dir.Path() / "soft.img").string(), Transfer::PerSector);
    EXPECT_TRUE(linked.IsOwnFile((m_dir.Path() / "soft.img").string()));
    EXPECT_TRUE(linked.IsOwnFile(m_path.string()));
    EXPECT_FALSE(linked.IsOwnFile(other.string()));
}
#endif

}  // namespace
#endif
