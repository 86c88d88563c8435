/*
 * Checks what a caller of the flux drive gets back: result, error code, buffer and transferred
 * count. SmallFlux decodes one damaged disk and builds FluxDrive objects from it directly, so the
 * first tests reach the sector channel and the raw volume without a file. FluxOptions takes the
 * way through the options: Write puts a flux file into a temporary directory, Open hands its path
 * to OpenDrive, and the test looks at the drive or the error. Write also keeps the image in
 * m_image, so comparisons hold for the file written last.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/drive/DriveOptions.h"
#include "platform/drive/FluxDrive.h"
#include "tests/drive/DriveHelpers.h"
#include "tests/drive/FluxHelpers.h"
#include "tests/support/TempDir.h"
#include "tools/FluxWriter.h"

// The flux drive over flux the writer made: what a failed sector's slot holds in each mode, that
// nothing is ever written, and how --drive takes a flux image.
namespace {

using drive::Access;
using drive::BadSectorFill;
using flux_helpers::Bytes;
using flux_writer::FluxDamage;
using Kind = FluxDamage::Kind;

constexpr std::uint32_t kSector = drive::kSectorBytes;
// Linear sector numbers within SmallFlux's 72. kGuessed needs a sector on either side of it,
// because a run of three is read around it.
constexpr std::uint32_t kVoted = 30;
constexpr std::uint32_t kGuessed = 40;

// Two cylinders, three revolutions: sector 30 only the vote reads, sector 40 no vote mends.
struct SmallFlux {
    Bytes image = flux_helpers::Image(72, 5);
    flux::DecodedFlux decoded;
    SmallFlux() {
        flux_writer::FluxDisk disk;
        disk.cylinders = 2;
        // Each revolution damages sector 30 at another place, so two of three agree on every byte.
        // In sector 40 the revolution -1 puts the damage at the same four bytes of all three, and
        // the vote ties there.
        disk.damage = {{Kind::Weak, kVoted, 0, 10, 2},
                       {Kind::Weak, kVoted, 1, 20, 2},
                       {Kind::Weak, kVoted, 2, 30, 2},
                       {Kind::Weak, kGuessed, -1, 100, 4}};
        decoded = flux::DecodeFlux(flux_writer::WriteFlux(image, disk));
    }
    // PerSector is the default because the sector channel exists only with it; a WholeRun drive
    // returns none.
    drive::FluxDrive Drive(BadSectorFill fill,
                           drive::Transfer transfer = drive::Transfer::PerSector) const {
        return drive::FluxDrive("small.scp", decoded, transfer, fill);
    }
    // The sector as the decoder leaves it: the four weak bytes keep the first revolution's
    // reading, with one bit flipped in each. Byte 100 differs by 0x10, since 100 % 8 is 4, and
    // byte 103 by 0x80. The range must match the damage set in the constructor.
    Bytes Guess() const {
        Bytes guess = drive_helpers::SectorOf(image, kGuessed);
        for (std::uint32_t b = 100; b < 104; ++b) {
            guess[b] ^= static_cast<std::uint8_t>(1 << (b % 8));
        }
        return guess;
    }
};

TEST(FluxDrive, AFailedSectorHoldsItsGuessOnlyWhenGuessesAreGiven) {
    const SmallFlux flux;
    ASSERT_TRUE(flux.decoded.ok) << flux.decoded.error;
    for (BadSectorFill fill : {BadSectorFill::Spaces, BadSectorFill::Guess}) {
        drive::FluxDrive drive = flux.Drive(fill);
        const bool guess = fill == BadSectorFill::Guess;
        auto channel = drive.OpenPerSectorChannel();
        ASSERT_NE(channel, nullptr);
        // Filled with spaces before the call, so that a slot left alone can be told from one that
        // was written to.
        Bytes slot(kSector, 0x20);
        // A sector recovered by the vote is served as a good one in both modes; the fill matters
        // only for a sector that stayed unreadable.
        EXPECT_TRUE(
            drive_helpers::Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), kVoted));
        EXPECT_EQ(slot, drive_helpers::SectorOf(flux.image, kVoted));
        // Failed either way; the slot keeps its spaces, or holds the guess.
        slot.assign(kSector, 0x20);
        EXPECT_FALSE(
            drive_helpers::Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), kGuessed));
        EXPECT_EQ(slot, guess ? flux.Guess() : Bytes(kSector, 0x20));
        // A whole run over it fails too, and moves the run only with guesses.
        auto volume = drive.OpenRawVolume(Access::Read);
        ASSERT_NE(volume, nullptr);
        Bytes run(3 * kSector, 0x20);
        // Starts at 7 so that the 0 expected below has to come from the call.
        std::uint32_t transferred = 7;
        // The run is sectors 39 to 41, from byte 39 * 512 = 19,968, with the failed one in the
        // middle.
        volume->SetFilePointer((kGuessed - 1) * kSector);
        EXPECT_FALSE(volume->ReadFile(run.data(), 3 * kSector, transferred));
        EXPECT_EQ(volume->GetLastError(), drive::kErrorCrc);
        EXPECT_EQ(transferred, 0u);
        // Without guesses the whole buffer keeps its spaces, even where the good sectors 39 and 41
        // would go. With guesses all three sectors arrive, yet the call still fails with the CRC
        // error and reports 0 bytes, so the result and not the buffer tells a caller that the run
        // is bad.
        Bytes expected(3 * kSector, 0x20);
        if (guess) {
            expected = drive_helpers::SectorOf(flux.image, kGuessed - 1);
            const Bytes g = flux.Guess();
            expected.insert(expected.end(), g.begin(), g.end());
            const Bytes next = drive_helpers::SectorOf(flux.image, kGuessed + 1);
            expected.insert(expected.end(), next.begin(), next.end());
        }
        EXPECT_EQ(run, expected);
    }
}

// Tries three ways to write: DOS interrupt 26h on the channel, opening the volume for writing, and
// WriteFile on a volume opened for reading. Each must fail, and the drive's bytes must still equal
// the decoded ones.
TEST(FluxDrive, NothingIsEverWritten) {
    const SmallFlux flux;
    drive::FluxDrive drive = flux.Drive(BadSectorFill::Spaces);
    Bytes data(kSector, 0x66);
    auto channel = drive.OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(drive_helpers::Send(*channel, drive::VWIN32_DIOC_DOS_INT26, data.data(), 3));
    EXPECT_EQ(drive.OpenRawVolume(Access::Write), nullptr);
    auto volume = drive.OpenRawVolume(Access::Read);
    ASSERT_NE(volume, nullptr);
    std::uint32_t transferred = 7;
    EXPECT_FALSE(volume->WriteFile(data.data(), kSector, transferred));
    EXPECT_EQ(volume->GetLastError(), drive::kErrorAccessDenied);
    EXPECT_EQ(transferred, 0u);
    EXPECT_TRUE(drive.Flux().bytes == flux.decoded.bytes);
    // Whole-run only: no channel.
    EXPECT_EQ(flux.Drive(BadSectorFill::Spaces, drive::Transfer::WholeRun).OpenPerSectorChannel(),
              nullptr);
}

class FluxOptions : public testing::Test {
protected:
    // Writes the flux of a disk of this shape to name.
    std::string Write(const std::string& name, int cylinders, int heads, int sectors, int rate,
                      int revolutions = 1) {
        flux_writer::FluxDisk disk;
        disk.cylinders = cylinders;
        disk.heads = heads;
        disk.sectorsPerTrack = sectors;
        disk.dataRateKbps = rate;
        disk.revolutions = revolutions;
        m_image = flux_helpers::Image(static_cast<std::size_t>(cylinders) * heads * sectors, 2);
        drive_helpers::WriteFile(m_dir.Path() / name, flux_writer::WriteFlux(m_image, disk));
        return (m_dir.Path() / name).string();
    }
    // OpenDrive accepts both defaults with a flux image, so a test names only the option it is
    // about.
    drive::OpenedDrive Open(const std::string& path, const std::string& badSectors = "spaces",
                            const std::string& badMap = "") {
        drive::DriveOptions options;
        options.drive = path;
        options.driveGiven = true;
        options.badSectors = badSectors;
        options.badMap = badMap;
        return drive::OpenDrive(options);
    }

    TempDir m_dir;
    Bytes m_image;
};

// Told by its signature, not its name.
TEST_F(FluxOptions, AFluxImageOfA144MbDiskIsDriveA) {
    const std::string path = Write("disk.bin", 80, 2, 18, 500);
    drive::OpenedDrive opened = Open(path, "guess");
    ASSERT_NE(opened.drive, nullptr) << opened.error;
    // OpenDrive hands back the general drive type. The cast proves that the flux drive was chosen
    // for a file called disk.bin.
    auto* flux = dynamic_cast<drive::FluxDrive*>(opened.drive.get());
    ASSERT_NE(flux, nullptr);
    EXPECT_TRUE(flux->GivesGuesses());
    EXPECT_TRUE(flux->IsOwnFile(path));
    // 80 cylinders * 2 heads are 160 tracks, and 160 * 18 are the 2,880 sectors. The text is
    // compared whole, with "revolution" in the singular for a count of 1.
    EXPECT_EQ(flux->Summary(),
              "flux: 160 tracks, 1 revolution each, 500 kbit/s at 300 rpm\n"
              "sectors: 2880 read, 0 recovered by vote, 0 unreadable\n");
    Bytes slot(kSector);
    auto channel = flux->OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    // The first sector, one from the other side (19 is the second sector of cylinder 0, head 1)
    // and the last.
    for (std::uint32_t linear : {0u, 19u, 2879u}) {
        EXPECT_TRUE(
            drive_helpers::Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), linear));
        EXPECT_EQ(slot, drive_helpers::SectorOf(m_image, linear)) << linear;
    }
}

// Whatever standard floppy the flux holds, by its shape; as an image file's, the disk's sectors.
TEST_F(FluxOptions, AFluxImageOfAnyStandardFloppyIsDriveA) {
    struct Case {
        int cylinders;
        int heads;
        int sectors;
        int rate;
    } cases[] = {{40, 1, 8, 250}, {40, 2, 9, 250}};
    for (const Case& c : cases) {
        const std::string path = Write("small.scp", c.cylinders, c.heads, c.sectors, c.rate);
        const drive::OpenedDrive opened = Open(path);
        ASSERT_NE(opened.drive, nullptr) << opened.error;
        // 40 * 1 * 8 = 320 sectors for the first shape and 40 * 2 * 9 = 720 for the second; the
        // drive must take its size from the flux.
        const std::uint64_t sectors = static_cast<std::uint64_t>(c.cylinders) * c.heads * c.sectors;
        EXPECT_EQ(opened.drive->DiskSectors(), sectors);
        Bytes slot(kSector);
        auto channel = opened.drive->OpenPerSectorChannel();
        ASSERT_NE(channel, nullptr);
        const auto last = static_cast<std::uint32_t>(sectors - 1);
        EXPECT_TRUE(drive_helpers::Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), last));
        EXPECT_EQ(slot, drive_helpers::SectorOf(m_image, last));
        // One past the end, sector 320 or 720, must fail, although a larger floppy would have it.
        EXPECT_FALSE(
            drive_helpers::Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), last + 1));
    }
}

TEST_F(FluxOptions, WhatCannotBeDriveAIsRefusedByName) {
    // Decodes well, but two cylinders are no standard shape. The same file is the base for the
    // malformed one.
    const std::string small = Write("small.scp", 2, 2, 18, 500);
    Bytes malformed = drive_helpers::ReadFile(small);
    // Byte 5 is the number of revolutions, which may not be 0.
    malformed[5] = 0;
    flux_helpers::Reseal(malformed);
    const std::string bad = (m_dir.Path() / "bad.scp").string();
    drive_helpers::WriteFile(bad, malformed);
    const std::string image = (m_dir.Path() / "disk.img").string();
    // All zeros and so without the SCP signature: a plain image, which has no guesses to give.
    drive_helpers::WriteFile(image, Bytes(drive::kDiskBytes));
    const std::string map = (m_dir.Path() / "disk.map").string();
    drive_helpers::WriteFile(map, Bytes{});
    struct Case {
        std::string path;
        std::string badSectors;
        std::string badMap;
        std::string error;
    } cases[] = {
        {bad, "spaces", "", bad + ": the flux image's number of revolutions is 0"},
        {small, "spaces", "",
         small + " holds a disk of 2 cylinders, 2 heads and 18 sectors a track, which is no "
                 "standard floppy's shape"},
        {small, "spaces", map,
         "--bad-map does not go with a flux image: its decoding says which sectors read"},
        {image, "guess", "",
         "--bad-sectors guess needs a flux image (an SCP file) given with --drive"},
        {small, "all", "", "--bad-sectors must be spaces or guess, not \"all\""},
    };
    // The rows with the map and with "all" use the two-cylinder file and still expect the option's
    // error, so OpenDrive must judge these options before the disk's shape. Messages are compared
    // in full, so a reworded one has to change here too.
    for (const Case& c : cases) {
        const drive::OpenedDrive opened = Open(c.path, c.badSectors, c.badMap);
        EXPECT_EQ(opened.drive, nullptr) << c.error;
        EXPECT_EQ(opened.error, c.error);
    }
}

}  // namespace
