/*
 * Exercises SimulatedDrive, an in-memory floppy with scripted faults, through its two ways of
 * transfer: the per-sector channel, driven by register blocks, and the raw volume, which seeks and
 * then moves a run of sectors. Tests usually start from a disk with numbered sectors, set faults,
 * transfer into buffers filled with a marker byte, and compare the buffers with the disk's bytes.
 * Both ways share the same image, faults and event log, so a fault used up on one counts on the
 * other. Closing happens when a channel or volume is destroyed, which is why some tests scope them
 * in inner blocks.
 */
#include "platform/drive/SimulatedDrive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using drive::Access;
using drive::DIOC_REGISTERS;
using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSector = SimulatedDrive::kSectorBytes;

// A disk whose every sector names itself in its first two bytes.
SimulatedDrive NumberedDisk() {
    // The braces make the product a size_t from the start.
    Bytes image(std::size_t{SimulatedDrive::kSectors} * kSector);
    for (std::uint32_t s = 0; s < SimulatedDrive::kSectors; ++s) {
        for (std::uint32_t j = 0; j < kSector; ++j) {
            image[s * kSector + j] = static_cast<std::uint8_t>((s * 7 + j) & 0xFF);
        }
        // Written after the pattern, over its first two bytes. Sector 300 = 0x012C starts with
        // 0x2C, 0x01. Without this, sectors 256 apart would be identical, because 256 * 7 leaves
        // no remainder modulo 256.
        image[s * kSector] = static_cast<std::uint8_t>(s & 0xFF);
        image[s * kSector + 1] = static_cast<std::uint8_t>(s >> 8);
    }
    return SimulatedDrive(image);
}

// Returns a copy of one sector as the disk holds it now, so later writes do not show in it. The
// number must be below 2880, or the range would run past the image.
Bytes SectorOf(const SimulatedDrive& drive, std::uint32_t linear) {
    auto begin = drive.Bytes().begin() + static_cast<std::ptrdiff_t>(linear) * kSector;
    return Bytes(begin, begin + kSector);
}

// Builds a valid request for one sector of drive A:, which tests then spoil field by field. It
// stores only the address of slot, so slot must stay alive, and keep its 512 bytes, until the
// request is sent. For a write, slot holds the data to send.
DIOC_REGISTERS Block(Bytes& slot, std::uint32_t linear) {
    DIOC_REGISTERS regs{};
    regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot.data());
    regs.reg_EDX = linear;
    regs.reg_ECX = 1;
    regs.reg_EAX = 0;
    return regs;
}

// Sends one request; the outcome as the device reports it: false for a rejected call, else
// whether the carry flag came back clear.
struct Sent {
    // False when the call itself was refused, as opposed to a sector that failed.
    bool called;
    // Can only be true when called is true as well.
    bool ok;
};
// Takes the registers by value: the flags are read from this copy after the call, and the caller's
// block stays unchanged.
Sent Send(drive::IPerSectorChannel& channel, std::uint32_t code, DIOC_REGISTERS regs) {
    const bool called = channel.DeviceIoControl(code, regs);
    return {called, called && (regs.reg_Flags & drive::CARRY_FLAG) == 0};
}

TEST(SimulatedDrive, ImageIsPaddedOrCutToTheDisk) {
    EXPECT_EQ(SimulatedDrive().Bytes(), Bytes(1474560, 0));
    // Three bytes are given: index 2 still holds the last of them, and index 3 is the first byte
    // of padding.
    SimulatedDrive small(Bytes{1, 2, 3});
    ASSERT_EQ(small.Bytes().size(), 1474560u);
    EXPECT_EQ(small.Bytes()[2], 3);
    EXPECT_EQ(small.Bytes()[3], 0);
    SimulatedDrive large(Bytes(1474560 + 10, 9));
    EXPECT_EQ(large.Bytes().size(), 1474560u);
}

TEST(SimulatedDrive, MalformedRequestsAreRejectedAndStoreNothing) {
    SimulatedDrive drive = NumberedDisk();
    auto channel = drive.OpenPerSectorChannel();
    // The marker byte makes anything stored in the buffer visible.
    Bytes slot(kSector, 0x20);
    struct Case {
        const char* what;
        std::uint32_t code;
        std::uint32_t ecx;
        std::uint32_t eax;
    } cases[] = {
        {"two sectors", drive::VWIN32_DIOC_DOS_INT25, 2, 0},
        {"no sectors", drive::VWIN32_DIOC_DOS_INT25, 0, 0},
        {"drive B:", drive::VWIN32_DIOC_DOS_INT25, 1, 1},
        {"unknown code", 4, 1, 0},
    };
    // Block supplies a count of 1 and drive 0, so each case departs from a valid request in just
    // one field.
    for (const Case& c : cases) {
        DIOC_REGISTERS regs = Block(slot, 5);
        regs.reg_ECX = c.ecx;
        regs.reg_EAX = c.eax;
        EXPECT_FALSE(channel->DeviceIoControl(c.code, regs)) << c.what;
    }
    EXPECT_EQ(slot, Bytes(kSector, 0x20));
    // Refused requests are still logged, one entry for each of the four cases.
    ASSERT_EQ(drive.Count(Event::Request), 4u);
    for (const auto& entry : drive.Log()) {
        // The log also holds the opening of the channel, which succeeded, so only requests are
        // checked.
        if (entry.event == Event::Request) {
            EXPECT_FALSE(entry.ok);
        }
    }
}

TEST(SimulatedDrive, SectorFaultsOnThePerSectorChannel) {
    SimulatedDrive drive = NumberedDisk();
    // Three kinds of fault: sector 10 fails until it is healed, sector 11 fails twice and then
    // works, and sector 12 fails but still fills the buffer with 0xC3.
    drive.FailSector(10);
    drive.FailSectorFirst(11, 2);
    drive.StoreGarbageAndFail(12, 0xC3);
    auto channel = drive.OpenPerSectorChannel();

    Bytes slot(kSector, 0x20);
    for (int i = 0; i < 3; ++i) {
        // A faulty sector is reported through the carry flag while the call itself succeeds. Each
        // round sends two requests, so sector 10 has received six after the loop.
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 10)).called);
        EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 10)).ok);
    }
    EXPECT_EQ(slot, Bytes(kSector, 0x20));

    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 11)).ok);
    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 11)).ok);
    EXPECT_EQ(slot, Bytes(kSector, 0x20));
    // The third attempt is the first one past the two scripted failures, and the sector stays
    // readable afterwards.
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 11)).ok);
    EXPECT_EQ(slot, SectorOf(drive, 11));
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 11)).ok);

    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 12)).ok);
    // The read failed and yet the buffer changed, so a caller cannot take a failed read to have
    // left its buffer alone.
    EXPECT_EQ(slot, Bytes(kSector, 0xC3));
    Bytes data(kSector, 0x11);
    // The garbage fault also makes writes fail, and the data must not reach the disk.
    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, Block(data, 12)).ok);
    EXPECT_NE(SectorOf(drive, 12), data);

    drive.HealSector(10);
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 10)).ok);
    EXPECT_EQ(slot, SectorOf(drive, 10));
    // Six requests from the loop and one after healing make 7. Sector 11 had two failures and two
    // successes, which makes 4.
    EXPECT_EQ(drive.RequestsFor(10), 7u);
    EXPECT_EQ(drive.RequestsFor(11), 4u);
}

TEST(SimulatedDrive, WholeRunTransfersMoveTheRunAndLogIt) {
    SimulatedDrive drive = NumberedDisk();
    Bytes run(4 * kSector, 0x20);
    {
        auto volume = drive.OpenRawVolume(Access::Read);
        ASSERT_NE(volume, nullptr);
        std::uint32_t transferred = 0;
        EXPECT_TRUE(volume->SetFilePointer(33 * kSector));
        EXPECT_TRUE(volume->ReadFile(run.data(), 4 * kSector, transferred));
        EXPECT_EQ(transferred, 4 * kSector);
    }
    // Four sectors from 33 on end with 36; comparing the first and the last shows that the run
    // starts and stops in the right place.
    EXPECT_EQ(Bytes(run.begin(), run.begin() + kSector), SectorOf(drive, 33));
    EXPECT_EQ(Bytes(run.end() - kSector, run.end()), SectorOf(drive, 36));

    Bytes data(2 * kSector, 0x77);
    {
        auto volume = drive.OpenRawVolume(Access::Write);
        std::uint32_t transferred = 0;
        // Two sectors from 2878 on end exactly at sector 2880, the end of the disk, so this is the
        // last position where such a run fits.
        volume->SetFilePointer(2878 * kSector);
        EXPECT_TRUE(volume->WriteFile(data.data(), 2 * kSector, transferred));
    }
    EXPECT_EQ(SectorOf(drive, 2878), Bytes(kSector, 0x77));
    EXPECT_EQ(SectorOf(drive, 2879), Bytes(kSector, 0x77));

    const std::vector<Event> expected = {Event::OpenRaw,  Event::Seek,    Event::RawRead,
                                         Event::CloseRaw, Event::OpenRaw, Event::Seek,
                                         Event::RawWrite, Event::CloseRaw};
    // Asserted, because the loop and the lines below index into the log.
    ASSERT_EQ(drive.Log().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drive.Log()[i].event, expected[i]) << i;
    }
    EXPECT_FALSE(drive.Log()[0].write);
    // Seeks are given in bytes but logged as sector numbers: 33 * 512 is logged as 33.
    EXPECT_EQ(drive.Log()[1].sector, 33u);
    EXPECT_EQ(drive.Log()[2].sector, 33u);
    EXPECT_EQ(drive.Log()[2].count, 4u);
    EXPECT_TRUE(drive.Log()[4].write);
    EXPECT_EQ(drive.Log()[6].sector, 2878u);
    EXPECT_EQ(drive.Log()[6].count, 2u);
    EXPECT_TRUE(drive.Log()[6].ok);
}

TEST(SimulatedDrive, AWholeRunTouchingAFaultFailsAndStoresNothingButGarbage) {
    SimulatedDrive drive = NumberedDisk();
    drive.FailSector(5);
    drive.StoreGarbageAndFail(7, 0xEE);
    auto volume = drive.OpenRawVolume(Access::Read);
    Bytes run(5 * kSector, 0x20);
    // Starts at 99 so that the 0 expected below must have been stored by the failed read.
    std::uint32_t transferred = 99;
    volume->SetFilePointer(4 * kSector);
    // The run covers sectors 4 to 8, which include both the failing sector 5 and the garbage
    // sector 7.
    EXPECT_FALSE(volume->ReadFile(run.data(), 5 * kSector, transferred));
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(volume->GetLastError(), SimulatedDrive::kErrorCrc);
    Bytes expected(5 * kSector, 0x20);
    // Sector 7 is the fourth of a run that starts at 4, so only the bytes from 3 * 512 up to 4 *
    // 512 change. The good sectors 4, 6 and 8 are not delivered either.
    std::fill(expected.begin() + 3 * kSector, expected.begin() + 4 * kSector, 0xEE);
    EXPECT_EQ(run, expected);
    EXPECT_FALSE(drive.Log().back().ok);

    auto writer = drive.OpenRawVolume(Access::Write);
    const Bytes before = drive.Bytes();
    Bytes data(3 * kSector, 0x44);
    // This run covers sectors 3 to 5. Only 5 is faulty, but 3 and 4 must stay unwritten too, which
    // the comparison with the earlier image shows.
    writer->SetFilePointer(3 * kSector);
    EXPECT_FALSE(writer->WriteFile(data.data(), 3 * kSector, transferred));
    EXPECT_EQ(writer->GetLastError(), SimulatedDrive::kErrorWriteFault);
    EXPECT_EQ(drive.Bytes(), before);
}

TEST(SimulatedDrive, FailFirstCountsWholeRunTransfersAndRequestsAlike) {
    SimulatedDrive drive = NumberedDisk();
    // Both failures are used up on different paths: the whole-run read of sectors 7 to 9 takes the
    // first, and the single request for sector 8 takes the second.
    drive.FailSectorFirst(8, 2);
    Bytes run(3 * kSector, 0x20);
    std::uint32_t transferred = 0;
    {
        auto volume = drive.OpenRawVolume(Access::Read);
        volume->SetFilePointer(7 * kSector);
        EXPECT_FALSE(volume->ReadFile(run.data(), 3 * kSector, transferred));
    }
    auto channel = drive.OpenPerSectorChannel();
    Bytes slot(kSector, 0x20);
    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 8)).ok);
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 8)).ok);
    // The volume is a new one, but the count belongs to the drive, so the run now succeeds.
    auto volume = drive.OpenRawVolume(Access::Read);
    volume->SetFilePointer(7 * kSector);
    EXPECT_TRUE(volume->ReadFile(run.data(), 3 * kSector, transferred));
    // Sector 8 is the second sector of a run that starts at 7.
    EXPECT_EQ(Bytes(run.begin() + kSector, run.begin() + 2 * kSector), SectorOf(drive, 8));
}

TEST(SimulatedDrive, WholeRunErrorCodes) {
    // Each case has one thing wrong. Two sectors from 2879 pass the end at 2880, a write at 2880
    // starts right behind it, 100 bytes is not a multiple of 512, and offset 10 is not the start
    // of a sector.
    struct Case {
        const char* what;
        Access access;
        std::uint32_t offset;
        std::uint32_t bytes;
        std::uint32_t error;
    } cases[] = {
        {"beyond the disk", Access::Read, 2879 * kSector, 2 * kSector,
         SimulatedDrive::kErrorSectorNotFound},
        {"write beyond the disk", Access::Write, 2880 * kSector, kSector,
         SimulatedDrive::kErrorSectorNotFound},
        {"not whole sectors", Access::Read, 0, 100, SimulatedDrive::kErrorInvalidParameter},
        {"not at a sector", Access::Read, 10, kSector, SimulatedDrive::kErrorInvalidParameter},
    };
    for (const Case& c : cases) {
        SimulatedDrive drive;
        auto volume = drive.OpenRawVolume(c.access);
        Bytes buffer(c.bytes, 0x20);
        std::uint32_t transferred = 0;
        // The seek's own result is not checked; the test expects the error from the transfer that
        // follows.
        volume->SetFilePointer(c.offset);
        const bool ok = c.access == Access::Read
                            ? volume->ReadFile(buffer.data(), c.bytes, transferred)
                            : volume->WriteFile(buffer.data(), c.bytes, transferred);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(volume->GetLastError(), c.error) << c.what;
        // A refused read must leave the marker bytes in place.
        EXPECT_EQ(buffer, Bytes(c.bytes, 0x20)) << c.what;
    }
}

TEST(SimulatedDrive, AVolumeTransfersOnlyTheWayItWasOpened) {
    SimulatedDrive drive;
    Bytes buffer(kSector, 0x20);
    std::uint32_t transferred = 0;
    // The access chosen at opening fixes the direction: a reader refuses to write and a writer
    // refuses to read, both with the access-denied code.
    auto reader = drive.OpenRawVolume(Access::Read);
    EXPECT_FALSE(reader->WriteFile(buffer.data(), kSector, transferred));
    EXPECT_EQ(reader->GetLastError(), SimulatedDrive::kErrorAccessDenied);
    auto writer = drive.OpenRawVolume(Access::Write);
    EXPECT_FALSE(writer->ReadFile(buffer.data(), kSector, transferred));
    EXPECT_EQ(writer->GetLastError(), SimulatedDrive::kErrorAccessDenied);
    EXPECT_EQ(buffer, Bytes(kSector, 0x20));
}

TEST(SimulatedDrive, WriteProtectionFailsWritesOnBothPaths) {
    SimulatedDrive drive = NumberedDisk();
    drive.SetWriteProtected(true);
    const Bytes before = drive.Bytes();
    Bytes data(kSector, 0x33);
    auto channel = drive.OpenPerSectorChannel();
    EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, Block(data, 3)).ok);
    Bytes slot(kSector, 0x20);
    // Protection stops writes only; the same sector can still be read through the same channel.
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(slot, 3)).ok);

    auto volume = drive.OpenRawVolume(Access::Write);
    // Opening for writing succeeds on a protected disk, so the failure shows only at WriteFile,
    // with its own error code.
    ASSERT_NE(volume, nullptr);
    std::uint32_t transferred = 0;
    volume->SetFilePointer(3 * kSector);
    EXPECT_FALSE(volume->WriteFile(data.data(), kSector, transferred));
    EXPECT_EQ(volume->GetLastError(), SimulatedDrive::kErrorWriteProtect);
    EXPECT_EQ(drive.Bytes(), before);
}

TEST(SimulatedDrive, EveryWholeRunTransferFailsWithTheChosenCode) {
    SimulatedDrive drive;
    // The number is handed back unchanged by GetLastError, for reads and writes alike.
    drive.FailWholeRunTransfers(1117);
    Bytes buffer(kSector, 0x20);
    std::uint32_t transferred = 0;
    auto reader = drive.OpenRawVolume(Access::Read);
    EXPECT_FALSE(reader->ReadFile(buffer.data(), kSector, transferred));
    EXPECT_EQ(reader->GetLastError(), 1117u);
    auto writer = drive.OpenRawVolume(Access::Write);
    EXPECT_FALSE(writer->WriteFile(buffer.data(), kSector, transferred));
    EXPECT_EQ(writer->GetLastError(), 1117u);
    // The per-sector channel is not affected.
    auto channel = drive.OpenPerSectorChannel();
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, Block(buffer, 0)).ok);

    // Zero turns the failure off. The reader opened earlier works again at once, so the setting is
    // looked up at each transfer and not fixed at opening.
    drive.FailWholeRunTransfers(0);
    EXPECT_TRUE(reader->ReadFile(buffer.data(), kSector, transferred));
}

TEST(SimulatedDrive, OpeningsCanFailAndEveryOpenAndCloseIsLogged) {
    SimulatedDrive drive;
    // With both ways switched off, an opening returns null but is still logged, with ok false and
    // no closing entry to follow.
    drive.SetPerSectorChannelOffered(false);
    drive.SetRawVolumeOpens(false);
    EXPECT_EQ(drive.OpenPerSectorChannel(), nullptr);
    EXPECT_EQ(drive.OpenRawVolume(Access::Write), nullptr);
    drive.SetPerSectorChannelOffered(true);
    drive.SetRawVolumeOpens(true);
    // reset destroys the channel at once, which logs its closing straight after its opening.
    drive.OpenPerSectorChannel().reset();
    drive.OpenRawVolume(Access::Read).reset();

    const std::vector<Event> expected = {Event::OpenPerSector, Event::OpenRaw,
                                         Event::OpenPerSector, Event::ClosePerSector,
                                         Event::OpenRaw,       Event::CloseRaw};
    ASSERT_EQ(drive.Log().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drive.Log()[i].event, expected[i]) << i;
    }
    EXPECT_FALSE(drive.Log()[0].ok);
    EXPECT_FALSE(drive.Log()[1].ok);
    EXPECT_TRUE(drive.Log()[1].write);
    EXPECT_TRUE(drive.Log()[2].ok);
    EXPECT_TRUE(drive.Log()[4].ok);
    EXPECT_FALSE(drive.Log()[4].write);
    // Counts attempts, so the refused opening is included with the one that worked.
    EXPECT_EQ(drive.Count(Event::OpenRaw), 2u);
    drive.ClearLog();
    EXPECT_TRUE(drive.Log().empty());
}

TEST(SimulatedDrive, AScriptedStretchOfOpensFailsOnBothPathsThenOpensWorkAgain) {
    SimulatedDrive drive;
    // Both paths share one count of openings that starts at 0. Openings 1, 2 and 3 fail here: the
    // first raw volume, the second channel and the second raw volume.
    drive.FailOpens(1, 3);
    std::vector<bool> opened;
    for (int i = 0; i < 3; ++i) {
        // Each object is a temporary that closes right after the comparison with null.
        opened.push_back(drive.OpenPerSectorChannel() != nullptr);
        opened.push_back(drive.OpenRawVolume(i == 1 ? Access::Write : Access::Read) != nullptr);
    }
    EXPECT_EQ(opened, (std::vector<bool>{true, false, false, false, true, true}));

    std::vector<bool> logged;
    for (const auto& entry : drive.Log()) {
        // Closings of the successful openings are in the log as well and have to be left out
        // before the two lists can match.
        if (entry.event == Event::OpenPerSector || entry.event == Event::OpenRaw) {
            logged.push_back(entry.ok);
        }
    }
    EXPECT_EQ(logged, opened);
}

}  // namespace
