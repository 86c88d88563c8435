// Drive A: of Windows, the calls it makes in order, over a volume that this test stands in for:
// the locks a write needs on both paths, and what the user is told when the volume cannot be
// opened or locked.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "floppy/SectorAccess.h"
#include "platform/drive/DriveOptions.h"
#include "platform/drive/TrackCache.h"
#include "platform/drive/win32/Win32Drive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"

namespace {

using drive::IWin32Calls;

// A 1.44 MB volume and the VWIN32 device over the same sectors, recording every call.
class SimulatedSystem : public IWin32Calls {
public:
    std::vector<std::string> calls;
    std::vector<std::uint8_t> disk = std::vector<std::uint8_t>(drive::kDiskBytes, 0);
    bool deviceOpens = false;        // Windows 9x: the VWIN32 device is there
    std::uint32_t openError = 0;     // the volume's open fails with this code
    std::uint32_t lockError = 0;     // the volume's lock fails with this code
    bool volumeLockRefused = false;  // the device refuses the logical-volume lock
    std::uint32_t badSector = ~0u;   // a read of the volume that covers it fails (CRC)
    std::uint32_t driveTypeOfA = 2;  // what GetDriveTypeA says of A:\ (DRIVE_REMOVABLE)

    Handle Open(const char* name, bool device, drive::Access access) override {
        calls.push_back(std::string("open ") + name +
                        (device                          ? ""
                         : access == drive::Access::Read ? " read"
                                                         : " write"));
        if (device ? !deviceOpens : openError != 0) {
            m_error = device ? 2 : openError;
            return kInvalid;
        }
        m_offset = 0;
        return this;
    }

    bool DeviceIoControl(Handle, std::uint32_t code, void* in, std::uint32_t inBytes, void*,
                         std::uint32_t) override {
        if (code == drive::kFsctlLockVolume) {
            calls.push_back("lock volume");
            m_error = lockError;
            return lockError == 0;
        }
        if (code == drive::kFsctlDismountVolume) {
            calls.push_back("dismount volume");
            return true;
        }
        EXPECT_EQ(inBytes, sizeof(drive::DIOC_REGISTERS));
        auto& regs = *static_cast<drive::DIOC_REGISTERS*>(in);
        if (code == drive::VWIN32_DIOC_DOS_IOCTL) {
            calls.push_back("ioctl " + Hex(regs.reg_EAX) + " " + Hex(regs.reg_ECX) + " drive " +
                            std::to_string(regs.reg_EBX));
            regs.reg_Flags = volumeLockRefused && regs.reg_ECX == 0x084A ? drive::CARRY_FLAG : 0;
            return true;
        }
        const bool write = code == drive::VWIN32_DIOC_DOS_INT26;
        calls.push_back((write ? "write sector " : "read sector ") + std::to_string(regs.reg_EDX));
        auto* slot = reinterpret_cast<std::uint8_t*>(regs.reg_EBX);
        std::uint8_t* sector = disk.data() + regs.reg_EDX * drive::kSectorBytes;
        if (write) {
            std::memcpy(sector, slot, drive::kSectorBytes);
        } else {
            std::memcpy(slot, sector, drive::kSectorBytes);
        }
        regs.reg_Flags = 0;
        return true;
    }

    bool SetFilePointer(Handle, std::uint32_t offset) override {
        calls.push_back("seek " + std::to_string(offset));
        m_offset = offset;
        return true;
    }

    bool ReadFile(Handle, void* buffer, std::uint32_t bytes, std::uint32_t& done) override {
        calls.push_back("read " + std::to_string(bytes));
        if (badSector >= m_offset / drive::kSectorBytes &&
            badSector < (m_offset + bytes) / drive::kSectorBytes) {
            m_error = 23;
            done = 0;
            return false;
        }
        std::memcpy(buffer, disk.data() + m_offset, bytes);
        done = bytes;
        return true;
    }

    bool WriteFile(Handle, const void* buffer, std::uint32_t bytes, std::uint32_t& done) override {
        calls.push_back("write " + std::to_string(bytes));
        std::memcpy(disk.data() + m_offset, buffer, bytes);
        done = bytes;
        return true;
    }

    void CloseHandle(Handle) override { calls.push_back("close"); }
    std::uint32_t GetLastError() const override { return m_error; }
    std::string ErrorText(std::uint32_t code) const override {
        return drive::SystemCalls().ErrorText(code);
    }
    std::uint32_t DriveType(const char* root) const override {
        EXPECT_STREQ(root, "A:\\");
        return driveTypeOfA;
    }

private:
    static std::string Hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
        return text;
    }

    std::uint32_t m_offset = 0;
    std::uint32_t m_error = 0;
};

std::vector<std::uint8_t> Track(std::uint8_t fill) {
    return std::vector<std::uint8_t>(18 * drive::kSectorBytes, fill);
}

// An access first reads the boot sector, to know the disk, before the transfer asked of it.
const std::vector<std::string> kBootSector = {"open \\\\.\\A: read", "seek 0", "read 512", "close"};

std::vector<std::string> AfterBootSector(std::vector<std::string> calls) {
    calls.insert(calls.begin(), kBootSector.begin(), kBootSector.end());
    return calls;
}

class Win32Calls : public testing::Test {
protected:
    TestUser m_user;
    SimulatedSystem m_system;
};

TEST_F(Win32Calls, TheSystemNamesItsErrors) {
    const std::string text = drive::SystemCalls().ErrorText(5);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '\r');
}

TEST_F(Win32Calls, AWriteOnTheRawVolumeLocksAndDismountsItFirst) {
    drive::Win32Drive drive(true, m_system);
    CSectorAccess access(drive, AfxUnownedBoxes());
    const std::vector<std::uint8_t> track = Track(0x5A);
    access.WriteSectors(0, 1, 1, 18, track.data());
    EXPECT_FALSE(access.m_bSectorError);
    const std::vector<std::string> expected =
        AfterBootSector({"open \\\\.\\vwin32", "open \\\\.\\A: write", "lock volume",
                         "dismount volume", "seek 18432", "write 9216", "close"});
    EXPECT_EQ(m_system.calls, expected);
    EXPECT_EQ(m_system.disk[36 * drive::kSectorBytes], 0x5A);
}

TEST_F(Win32Calls, AReadOfTheRawVolumeTakesNoLock) {
    drive::Win32Drive drive(false, m_system);
    CSectorAccess access(drive, AfxUnownedBoxes());
    ASSERT_NE(access.ReadSectors(0, 1, 0, 1, false), nullptr);
    const std::vector<std::string> expected =
        AfterBootSector({"open \\\\.\\A: read", "seek 0", "read 512", "close"});
    EXPECT_EQ(m_system.calls, expected);
}

// A run that fails as one is read again on the same handle, a sector at a time, and a FAT sector
// that still fails is read from the second copy.
TEST_F(Win32Calls, AFailedRunOfTheRawVolumeIsReadAgainSectorBySector) {
    drive::Win32Drive drive(false, m_system);
    m_system.disk[12 * drive::kSectorBytes] = 0xC2;
    m_system.badSector = 3;
    CSectorAccess access(drive, AfxUnownedBoxes());
    const auto fat = access.ReadSectors(0, 2, 0, 4, true);  // linear 1 to 4
    ASSERT_NE(fat, nullptr);
    EXPECT_TRUE(access.m_bSectorError);
    EXPECT_EQ(fat->UnreadCount(), 0);
    EXPECT_EQ(fat->Data()[2 * drive::kSectorBytes], 0xC2);
    const std::vector<std::string> expected =
        AfterBootSector({"open \\\\.\\A: read", "seek 512", "read 2048", "seek 512", "read 512",
                         "seek 1024", "read 512", "seek 1536", "read 512", "seek 6144", "read 512",
                         "seek 2048", "read 512", "close"});
    EXPECT_EQ(m_system.calls, expected);
    EXPECT_TRUE(m_user.Boxes().empty());
}

TEST_F(Win32Calls, AVolumeInUseIsNotWrittenAndTheBoxSaysWhy) {
    m_system.lockError = 5;
    drive::Win32Drive drive(false, m_system);
    m_user.AnswerBox(
        "Failed !\n\nDrive A: is in use, so nothing was written to it (Windows error "
        "5: " +
            drive::SystemCalls().ErrorText(5) +
            ").\nAnother program has files or a window open on drive A:: close "
            "them and try again.",
        IDOK, std::nullopt, MB_OK);
    CSectorAccess access(drive, AfxUnownedBoxes());
    const std::vector<std::uint8_t> track = Track(0x5A);
    access.WriteSectors(0, 1, 0, 18, track.data());
    EXPECT_TRUE(access.m_bSectorError);
    const std::vector<std::string> expected =
        AfterBootSector({"open \\\\.\\A: write", "lock volume", "close"});
    EXPECT_EQ(m_system.calls, expected);
    EXPECT_EQ(m_system.disk, std::vector<std::uint8_t>(drive::kDiskBytes, 0));
}

TEST_F(Win32Calls, AMissingRightIsSaidWithTheSystemsTextAndHowToRunAsAdministrator) {
    m_system.openError = 5;
    drive::Win32Drive drive(false, m_system);
    m_user.AnswerBox("Failed !\n\nDrive A: could not be opened (Windows error 5: " +
                         drive::SystemCalls().ErrorText(5) +
                         ").\nReading and writing a drive below its files needs an "
                         "administrator: run the program as administrator (right-click it, then "
                         "\"Run as administrator\").",
                     IDOK, std::nullopt, MB_OK);
    CSectorAccess access(drive, AfxUnownedBoxes());
    EXPECT_EQ(access.ReadSectors(0, 1, 0, 1, false), nullptr);
    EXPECT_TRUE(access.m_bSectorError);
}

// Where the program can start itself again as administrator, the same box asks whether to. Only
// Yes tries; a start that did not happen (the user refused the system's question) leaves the
// offer standing, one that did ends it.
TEST_F(Win32Calls, AMissingRightAsksWhetherToStartAgainAsAdministrator) {
    const std::string refusal = "Failed !\n\nDrive A: could not be opened (Windows error 5: " +
                                drive::SystemCalls().ErrorText(5) +
                                ").\nReading and writing a drive below its files needs an "
                                "administrator: run the program as administrator (right-click "
                                "it, then \"Run as administrator\").";
    const std::string question = refusal + "\n\nStart the program again as administrator now?";
    m_system.openError = 5;
    drive::Win32Drive drive(false, m_system);
    const std::vector<bool> starts = {false, true};
    std::size_t tried = 0;
    drive.OfferRestart([&] { return starts[tried++]; });
    CSectorAccess access(drive, AfxUnownedBoxes());
    const struct {
        std::string box;
        UINT type;
        int answer;
        std::size_t triedAfter;
    } steps[] = {
        {question, MB_YESNO, IDNO, 0},
        {question, MB_YESNO, IDYES, 1},
        {question, MB_YESNO, IDYES, 2},
        {refusal, MB_OK, IDOK, 2},
    };
    for (const auto& step : steps) {
        m_user.AnswerBox(step.box, step.answer, std::nullopt, step.type);
        EXPECT_EQ(access.ReadSectors(0, 1, 0, 1, false), nullptr);
        EXPECT_EQ(tried, step.triedAfter);
    }
}

TEST_F(Win32Calls, TheTrackCacheSaysTheReasonOfTheDriveItHolds) {
    m_system.openError = 21;
    drive::Win32Drive drive(false, m_system);
    drive::TrackCache cache(drive);
    m_user.AnswerBox("Failed !\n\nDrive A: could not be opened (Windows error 21: " +
                         drive::SystemCalls().ErrorText(21) + ").",
                     IDOK, std::nullopt, MB_OK);
    CSectorAccess access(cache, AfxUnownedBoxes());
    EXPECT_EQ(access.ReadSectors(0, 1, 0, 1, false), nullptr);
}

// It asks nothing more even where the program could start again as administrator.
TEST_F(Win32Calls, AnotherOpenFailureNamesTheSystemsError) {
    m_system.openError = 21;
    drive::Win32Drive drive(false, m_system);
    bool restarted = false;
    drive.OfferRestart([&restarted] { return restarted = true; });
    m_user.AnswerBox("Failed !\n\nDrive A: could not be opened (Windows error 21: " +
                         drive::SystemCalls().ErrorText(21) + ").",
                     IDOK, std::nullopt, MB_OK);
    CSectorAccess access(drive, AfxUnownedBoxes());
    EXPECT_EQ(access.ReadSectors(0, 1, 0, 1, false), nullptr);
    EXPECT_FALSE(restarted);
}

TEST_F(Win32Calls, OnWindows9xTheLogicalVolumeIsLockedBeforeTheFirstWriteAndUnlockedAtTheClose) {
    m_system.deviceOpens = true;
    drive::Win32Drive drive(true, m_system);
    CSectorAccess access(drive, AfxUnownedBoxes());
    const std::vector<std::uint8_t> track = Track(0xA5);
    access.WriteSectors(0, 1, 0, 2, track.data());
    EXPECT_FALSE(access.m_bSectorError);
    const std::vector<std::string> expected =
        AfterBootSector({"open \\\\.\\vwin32", "ioctl 440D 084A drive 1", "write sector 0",
                         "write sector 0", "write sector 0", "write sector 1", "write sector 1",
                         "write sector 1", "ioctl 440D 086A drive 1", "close"});
    EXPECT_EQ(m_system.calls, expected);
    EXPECT_EQ(m_system.disk[drive::kSectorBytes], 0xA5);
}

TEST_F(Win32Calls, OnWindows9xAReadTakesNoLockAndARefusedLockIsNotReleased) {
    m_system.deviceOpens = true;
    m_system.volumeLockRefused = true;
    drive::Win32Drive drive(true, m_system);
    CSectorAccess access(drive, AfxUnownedBoxes());
    ASSERT_NE(access.ReadSectors(0, 1, 0, 1, false), nullptr);
    const std::vector<std::uint8_t> track = Track(0xA5);
    access.WriteSectors(0, 1, 0, 1, track.data());
    const std::vector<std::string> expected =
        AfterBootSector({"open \\\\.\\vwin32", "read sector 0", "read sector 0", "read sector 0",
                         "close", "open \\\\.\\vwin32", "ioctl 440D 084A drive 1", "write sector 0",
                         "write sector 0", "write sector 0", "close"});
    EXPECT_EQ(m_system.calls, expected);
}

// Drive A: is the default only where the system has one: without it (most machines of today)
// the start says what is missing, so that the window can offer an image; a drive A: named on the
// command line that the system lacks cannot be used. Nothing is opened either way.
TEST_F(Win32Calls, WithoutADriveAOfTheSystemTheDefaultIsMissing) {
    const std::string lacking = "there is no drive A: on this system";
    struct Case {
        std::uint32_t driveType;  // of A:, as GetDriveTypeA gives it
        const char* named;        // --drive, or none
        bool opened;
        std::string error;
        std::string missing;
    };
    const std::string howToName = "; name the drive or an image file with --drive PATH";
    const Case cases[] = {
        {2, nullptr, true, "", ""},  // a floppy drive, with or without a disk
        {3, "a:", true, "", ""},     // Wine's drive A: over an image file
        {0, nullptr, true, "", ""},  // a type the system cannot tell: the open will
        {1, nullptr, false, lacking + howToName, lacking},
        {1, "A:", false, lacking, ""},
        {1, "\\\\.\\A:", false, lacking, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.driveType) + " " + (c.named ? c.named : "default"));
        m_system.driveTypeOfA = c.driveType;
        m_system.calls.clear();
        drive::DriveOptions options;
        options.transfer = drive::kWholeRun;
        if (c.named) {
            options.drive = c.named;
            options.driveGiven = true;
        }
        const drive::OpenedDrive opened = drive::OpenDrive(options, m_system);
        EXPECT_EQ(opened.drive != nullptr, c.opened);
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(opened.missing, c.missing);
        EXPECT_EQ(m_system.calls, std::vector<std::string>{});
    }
}

}  // namespace
