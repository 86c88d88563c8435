/*
 * Runs one parameterised suite over four kinds of drive, checking single-sector requests and
 * raw-volume runs against the same expected disk bytes. Each entry of the kinds table builds a
 * wrapper that hands out the drive and can report the disk's bytes without going through it. The
 * fixture writes a fresh image to a temporary folder, has the entry build a drive over it and
 * skips the test if that fails. Tests close their channels and volumes before they compare the
 * disk. Drives that only read go through the same tests, with a refusal check in place of the
 * writes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/drive/DeviceDrive.h"
#include "platform/drive/Drive.h"
#include "platform/drive/FluxDrive.h"
#include "platform/drive/SimulatedDrive.h"
#include "tests/drive/DriveHelpers.h"
#include "tests/drive/FluxHelpers.h"
#include "tests/support/TempDir.h"

// What every drive A: keeps to, whatever stands behind it: the simulated floppy, an image file, a
// block device. A new kind of drive joins with one more entry in kKinds.
namespace {

using drive::Access;
using drive::DIOC_REGISTERS;
using drive_helpers::Bytes;
using Sectors = std::set<std::uint32_t>;

// Byte offsets in the tests are sector numbers times this, in 32 bits: the last sector, 2879,
// starts at 1474048, so nothing wraps.
constexpr std::uint32_t kSector = drive::kSectorBytes;

using drive_helpers::ReadFile;
using drive_helpers::SectorOf;
using drive_helpers::Send;
using drive_helpers::WriteFile;

// A drive made over an image, with some sectors that cannot be read or written.
class DriveUnderTest {
public:
    // Wrappers are destroyed through a pointer to this base, so the destructor has to be virtual
    // for the loop device to be detached.
    virtual ~DriveUnderTest() = default;
    // The wrapper owns the drive, so the reference is good only until the fixture makes the next
    // one.
    virtual drive::IDrive& Drive() = 0;
    // The bytes on the disk now, as the next open would find them.
    virtual Bytes Disk() const = 0;
};

// Works on a copy of the image in memory: writes change the copy, and the file in the temporary
// folder keeps its first contents.
class Simulated : public DriveUnderTest {
public:
    Simulated(const Bytes& image, const Sectors& unreadable) : m_drive(image) {
        for (std::uint32_t linear : unreadable) {
            m_drive.FailSector(linear);
        }
    }
    drive::IDrive& Drive() override { return m_drive; }
    Bytes Disk() const override { return m_drive.Bytes(); }

private:
    drive::SimulatedDrive m_drive;
};

// Keeps two paths because they can differ: the one the drive opens, and the file that holds the
// bytes. For an image file they are the same; for a loop device the first is the device node and
// the second the file behind it.
class Device : public DriveUnderTest {
public:
    // The per-sector mode is needed here, since the tests use both ways in: a drive made for whole
    // runs opens no per-sector channel, while this one opens raw volumes as well.
    Device(std::string path, std::filesystem::path image, const Sectors& unreadable)
        : m_drive(std::move(path), drive::Transfer::PerSector, unreadable),
          m_image(std::move(image)) {}
    drive::IDrive& Drive() override { return m_drive; }
    Bytes Disk() const override { return ReadFile(m_image); }

private:
    drive::DeviceDrive m_drive;
    std::filesystem::path m_image;
};

// A disk read as flux, decoded into the image's sectors with these unreadable: a read-only drive.
class Flux : public DriveUnderTest {
public:
    Flux(const Bytes& image, const Sectors& unreadable)
        : m_drive("floppy.scp", flux_helpers::Decoded(image, unreadable),
                  drive::Transfer::PerSector, drive::BadSectorFill::Spaces) {}
    drive::IDrive& Drive() override { return m_drive; }
    // The tests with unreadable sectors compare this with the full image, so the decoded bytes are
    // expected to keep the image's data even where a sector is marked unreadable.
    Bytes Disk() const override { return m_drive.Flux().bytes; }

private:
    drive::FluxDrive m_drive;
};

// A device drive over a loop device backed by the image; detached with the object.
class LoopDevice : public Device {
public:
    LoopDevice(const std::string& device, const std::filesystem::path& image,
               const Sectors& unreadable)
        : Device(device, image, unreadable), m_device(device) {}
    // A loop device outlives the process that set it up, so it is detached even when the test
    // failed. The check is a non-fatal one because the fatal assertions return from the function,
    // which a destructor does not allow.
    ~LoopDevice() override {
        const std::string detach = "losetup -d " + m_device;
        EXPECT_EQ(std::system(detach.c_str()), 0) << detach;
    }

private:
    std::string m_device;
};

// The loop device over the image, or empty with the reason in why.
std::string AttachLoop(const std::filesystem::path& image, std::string& why) {
#ifdef _WIN32
    (void)image;
    why = "no loop devices on Windows";
    return {};
#else
    // These checks tell a machine that cannot run the test from a broken drive: the reason ends up
    // in the skip message, not in a failure.
    if (::geteuid() != 0) {
        why = "loop devices need root";
        return {};
    }
    if (!std::filesystem::exists("/dev/loop-control")) {
        why = "no /dev/loop-control";
        return {};
    }
    // Error output is merged into the pipe so that, on failure, the tool's own message becomes the
    // reason.
    const std::string command = "losetup --find --show '" + image.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        why = "cannot run losetup";
        return {};
    }
    std::string output;
    char chunk[256];
    // Reads up to the end of the output in pieces of at most 255 characters; a longer line simply
    // arrives in several pieces.
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
        output += chunk;
    }
    // Waits for the command to end and gives its status, so it has to come after the output is
    // read.
    const int status = ::pclose(pipe);
    // The output becomes a path to open, so "/dev/loop0" must not keep the line end printed after
    // it.
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // zero status alone is not enough: with error output merged in, a warning printed first would
    // otherwise be taken for the device name.
    if (status != 0 || output.rfind("/dev/", 0) != 0) {
        why = "losetup: " + output;
        return {};
    }
    return output;
#endif
}

// One row of the table the suite runs over. The maker is a plain function pointer, so a lambda
// used for it cannot capture anything and has to get all it needs through its parameters.
struct DriveKind {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    // Null, with the reason in why, when this kind of drive cannot be made here.
    std::unique_ptr<DriveUnderTest> (*make)(const std::filesystem::path& image,
                                            const Sectors& unreadable, std::string& why);
    // False for a drive that only reads: each write a test makes is then refused instead.
    bool writable = true;
};

const DriveKind kKinds[] = {
    {"Simulated",
     [](const std::filesystem::path& image, const Sectors& unreadable,
        std::string&) -> std::unique_ptr<DriveUnderTest> {
         return std::make_unique<Simulated>(ReadFile(image), unreadable);
     }},
    {"ImageFile",
     [](const std::filesystem::path& image, const Sectors& unreadable,
        std::string&) -> std::unique_ptr<DriveUnderTest> {
         return std::make_unique<Device>(image.string(), image, unreadable);
     }},
    {"BlockDevice",
     [](const std::filesystem::path& image, const Sectors& unreadable,
        std::string& why) -> std::unique_ptr<DriveUnderTest> {
         const std::string device = AttachLoop(image, why);
         if (device.empty()) {
             // The reason is already set by the failed attach; the null makes the fixture skip the
             // test.
             return nullptr;
         }
         return std::make_unique<LoopDevice>(device, image, unreadable);
     }},
    {"FluxImage",
     [](const std::filesystem::path& image, const Sectors& unreadable,
        std::string&) -> std::unique_ptr<DriveUnderTest> {
         return std::make_unique<Flux>(ReadFile(image), unreadable);
     },
     false},
};

// One whole-run transfer of bytes (all of the buffer unless given) on a volume opened for it, at
// a byte offset.
struct Moved {
    bool ok;
    std::uint32_t transferred;
    // The volume's last error, read after the transfer. The volume is fresh for each call, so
    // after a success it is expected to be 0.
    std::uint32_t error;
};
// Opens a volume, sets its position, makes one transfer and closes the volume on return, so a
// caller can look at the disk straight afterwards.
Moved WholeRun(drive::IDrive& drive, Access access, std::uint32_t offset, Bytes& buffer,
               std::optional<std::uint32_t> given = std::nullopt) {
    auto volume = drive.OpenRawVolume(access);
    if (volume == nullptr) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and a failed result goes back.
        ADD_FAILURE() << "the volume does not open";
        return {false, 0, 0};
    }
    // A value no transfer here can produce: a drive that fails without setting the count to 0 is
    // caught by the callers' checks.
    std::uint32_t transferred = 0xDEAD;
    EXPECT_TRUE(volume->SetFilePointer(offset));
    // The length can be given apart from the buffer so that a transfer of 0 bytes still passes a
    // real buffer, whose contents can be checked afterwards.
    const std::uint32_t bytes = given.value_or(static_cast<std::uint32_t>(buffer.size()));
    const bool ok = access == Access::Read ? volume->ReadFile(buffer.data(), bytes, transferred)
                                           : volume->WriteFile(buffer.data(), bytes, transferred);
    return {ok, transferred, volume->GetLastError()};
}

// Gives each test its own folder, image and drive, so what one test writes is not seen by the
// next.
class DriveContract : public testing::TestWithParam<DriveKind> {
protected:
    DriveContract() : m_image(drive_helpers::Image(1)), m_path(m_dir.Path() / "floppy.img") {
        WriteFile(m_path, m_image);
    }

    void SetUp() override {
        // Made here and not in the constructor because skipping returns from the function, which a
        // constructor does not allow; a skip in the set-up also keeps the test body from running
        // with a null drive.
        Make({});
        if (m_drive == nullptr) {
            GTEST_SKIP() << m_why;
        }
    }

    // Makes the drive anew over the image, with these sectors unreadable.
    void Make(const Sectors& unreadable) {
        // The old drive goes first. Assignment alone would build the new one while the old still
        // lives, leaving two loop devices on the same image for a moment. References got from the
        // old drive end here.
        m_drive.reset();
        m_drive = GetParam().make(m_path, unreadable, m_why);
    }

    drive::IDrive& Drive() { return m_drive->Drive(); }
    Bytes Disk() const { return m_drive->Disk(); }

    bool Writable() const { return GetParam().writable; }
    // Lets a test loop over the ways this drive can be opened, so that a read-only kind runs the
    // read half of the same cases.
    std::vector<Access> Accesses() const {
        if (Writable()) {
            return {Access::Read, Access::Write};
        }
        return {Access::Read};
    }
    // What a drive that only reads does where the others write: refuses the write request and
    // the volume for writing, and keeps its disk.
    void ExpectWritesRefused() {
        // The assertion below returns from this helper only; the calling test would go on, so
        // callers return right after calling it.
        auto channel = Drive().OpenPerSectorChannel();
        ASSERT_NE(channel, nullptr);
        Bytes data(kSector, 0x99);
        // The first sector, one in the middle and the last one: the refusal must not depend on
        // where the write would land.
        for (std::uint32_t linear : {0u, 700u, 2879u}) {
            EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, data.data(), linear));
        }
        EXPECT_EQ(Drive().OpenRawVolume(Access::Write), nullptr);
        channel.reset();
        EXPECT_EQ(Disk(), m_image);
    }

    // Declared before the path, which is built from it, and before the drive, which is therefore
    // destroyed first: the loop device is detached before the folder with its image goes.
    TempDir m_dir;
    Bytes m_image;
    std::filesystem::path m_path;
    std::string m_why;
    std::unique_ptr<DriveUnderTest> m_drive;
};

TEST_P(DriveContract, PerSectorRequestsLandAtTheirSector) {
    auto channel = Drive().OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    Bytes slot(kSector, 0x20);
    // Includes both ends of the disk: 0 is the first sector and 2879 the last of 2880.
    for (std::uint32_t linear : {0u, 1u, 33u, 2879u}) {
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), linear)) << linear;
        EXPECT_EQ(slot, SectorOf(m_image, linear)) << linear;
    }
    // Whatever was sent, a good request clears the carry flag.
    DIOC_REGISTERS regs{};
    // The request is built by hand to control the flags: EBX holds the buffer's address, EDX the
    // sector number and ECX the number of sectors. EAX stays 0, which selects drive A:.
    regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot.data());
    regs.reg_EDX = 12;
    regs.reg_ECX = 1;
    // Set beforehand, so the check below fails if the drive merely leaves the flags alone on
    // success.
    regs.reg_Flags = drive::CARRY_FLAG;
    EXPECT_TRUE(channel->DeviceIoControl(drive::VWIN32_DIOC_DOS_INT25, regs));
    EXPECT_EQ(regs.reg_Flags & drive::CARRY_FLAG, 0u);
    EXPECT_EQ(slot, SectorOf(m_image, 12));
    if (!Writable()) {
        // Closed first, because the refusal check opens a channel of its own and then reads the
        // disk.
        channel.reset();
        ExpectWritesRefused();
        return;
    }

    // The two sectors get different fill bytes, so data landing at the wrong one of them would
    // show.
    Bytes data(kSector, 0xD7);
    Bytes last(kSector, 0x5A);
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, data.data(), 700));
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, last.data(), 2879));
    channel.reset();
    Bytes expected = m_image;
    std::copy(data.begin(), data.end(), expected.begin() + 700 * kSector);
    std::copy(last.begin(), last.end(), expected.begin() + 2879 * kSector);
    // Comparing the whole disk, not just the two sectors, shows that nothing else was touched.
    EXPECT_EQ(Disk(), expected);
}

TEST_P(DriveContract, MalformedRequestsAreRejectedAndTransferNothing) {
    auto channel = Drive().OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    Bytes slot(kSector, 0x20);
    // Each case spoils one field of an otherwise good request. Unlike a bad sector, which lets the
    // call succeed and sets the carry flag, a malformed request makes the call itself return
    // false.
    struct Case {
        const char* what;
        std::uint32_t code;
        std::uint32_t ecx;
        std::uint32_t eax;
        bool slotGiven;
    } cases[] = {
        {"two sectors", drive::VWIN32_DIOC_DOS_INT25, 2, 0, true},
        {"no sectors", drive::VWIN32_DIOC_DOS_INT25, 0, 0, true},
        {"drive B:", drive::VWIN32_DIOC_DOS_INT25, 1, 1, true},
        {"unknown code", 4, 1, 0, true},
        {"another unknown code", 7, 1, 0, true},
        {"no slot", drive::VWIN32_DIOC_DOS_INT25, 1, 0, false},
        {"write of two sectors", drive::VWIN32_DIOC_DOS_INT26, 2, 0, true},
        {"write to drive B:", drive::VWIN32_DIOC_DOS_INT26, 1, 1, true},
    };
    for (const Case& c : cases) {
        DIOC_REGISTERS regs{};
        regs.reg_EBX = c.slotGiven ? reinterpret_cast<std::uintptr_t>(slot.data()) : 0;
        // A sector that exists and can be read, so the refusal can only come from the field the
        // case spoils.
        regs.reg_EDX = 5;
        regs.reg_ECX = c.ecx;
        regs.reg_EAX = c.eax;
        EXPECT_FALSE(channel->DeviceIoControl(c.code, regs)) << c.what;
    }
    EXPECT_EQ(slot, Bytes(kSector, 0x20));
    channel.reset();
    EXPECT_EQ(Disk(), m_image);
}

TEST_P(DriveContract, UnreadableAndMissingSectorsFailAndTransferNothing) {
    Make({5, 6, 2000});
    auto channel = Drive().OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    Bytes slot(kSector, 0xAA);
    Bytes data(kSector, 0x3C);
    // Mixes sectors marked unreadable with numbers past the end, 2880 being the first of those.
    // The largest value catches range checks that wrap: 0xFFFFFFFF + 1 is 0 in 32 bits, which
    // would look like a sector on the disk.
    for (std::uint32_t linear : {5u, 6u, 2000u, 2880u, 2881u, 5000u, 0xFFFFFFFFu}) {
        DIOC_REGISTERS regs{};
        regs.reg_EBX = reinterpret_cast<std::uintptr_t>(slot.data());
        regs.reg_EDX = linear;
        regs.reg_ECX = 1;
        // The call goes through; the transfer fails with the carry flag.
        EXPECT_TRUE(channel->DeviceIoControl(drive::VWIN32_DIOC_DOS_INT25, regs)) << linear;
        EXPECT_NE(regs.reg_Flags & drive::CARRY_FLAG, 0u) << linear;
        EXPECT_FALSE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, data.data(), linear)) << linear;
    }
    // Checked after all the failed reads: the buffer still holds its fill, so none of them
    // delivered even part of a sector.
    EXPECT_EQ(slot, Bytes(kSector, 0xAA));
    // The neighbours on both sides of the bad sectors, and the last sector of the disk: a failure
    // must not spread, nor leave the open channel unusable.
    for (std::uint32_t linear : {4u, 7u, 1999u, 2001u, 2879u}) {
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), linear)) << linear;
        EXPECT_EQ(slot, SectorOf(m_image, linear)) << linear;
    }
    channel.reset();
    EXPECT_EQ(Disk(), m_image);
}

TEST_P(DriveContract, WholeRunTransfersAtTheRememberedOffset) {
    Bytes run(18 * kSector, 0x20);
    // Sectors 36 to 53, exactly one track of 18, starting at byte 18432.
    Moved moved = WholeRun(Drive(), Access::Read, 36 * kSector, run);
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.transferred, 18 * kSector);
    EXPECT_TRUE(std::equal(run.begin(), run.end(), m_image.begin() + 36 * kSector));

    // Across a track and a cylinder.
    Bytes across(4 * kSector, 0x20);
    // Sectors 33 to 36: the first three end one track, and 36 (two sides of 18 sectors) begins the
    // next cylinder. The run must come back as one piece in linear order.
    EXPECT_TRUE(WholeRun(Drive(), Access::Read, 33 * kSector, across).ok);
    EXPECT_TRUE(std::equal(across.begin(), across.end(), m_image.begin() + 33 * kSector));
    if (!Writable()) {
        ExpectWritesRefused();
        return;
    }

    Bytes data(18 * kSector, 0x81);
    // The last track, sectors 2862 to 2879, so the run ends exactly at the end of the disk and
    // must still be accepted.
    moved = WholeRun(Drive(), Access::Write, 2862 * kSector, data);
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.transferred, 18 * kSector);
    Bytes expected = m_image;
    std::copy(data.begin(), data.end(), expected.begin() + 2862 * kSector);
    EXPECT_EQ(Disk(), expected);
}

TEST_P(DriveContract, ATransferGoesOnWhereThePreviousOneEnded) {
    auto reader = Drive().OpenRawVolume(Access::Read);
    ASSERT_NE(reader, nullptr);
    Bytes slot(kSector);
    std::uint32_t transferred = 0;
    // Set once only. Reading sector 10 moves the position from byte 5120 to 5632, where sector 11
    // starts, and the later reads depend on that.
    reader->SetFilePointer(10 * kSector);
    for (std::uint32_t linear : {10u, 11u, 12u}) {
        EXPECT_TRUE(reader->ReadFile(slot.data(), kSector, transferred)) << linear;
        EXPECT_EQ(slot, SectorOf(m_image, linear)) << linear;
    }
    reader.reset();
    if (!Writable()) {
        ExpectWritesRefused();
        return;
    }

    auto writer = Drive().OpenRawVolume(Access::Write);
    ASSERT_NE(writer, nullptr);
    // Two different fills, so a second write that landed on the first one's sector would be
    // noticed.
    const Bytes first(kSector, 0x61);
    const Bytes second(kSector, 0x62);
    writer->SetFilePointer(100 * kSector);
    EXPECT_TRUE(writer->WriteFile(first.data(), kSector, transferred));
    EXPECT_TRUE(writer->WriteFile(second.data(), kSector, transferred));
    writer.reset();
    EXPECT_EQ(SectorOf(Disk(), 100), first);
    EXPECT_EQ(SectorOf(Disk(), 101), second);
}

TEST_P(DriveContract, AWholeRunTouchingABadOrMissingSectorFailsAndTransfersNothing) {
    Make({40});
    // The runs put sector 40 in the middle (36 to 53), first, and last (37 to 40). The run from
    // 2879 has one good sector before the end of the disk, which must not be transferred by
    // itself.
    struct Case {
        const char* what;
        std::uint32_t first;
        std::uint32_t count;
    } cases[] = {{"bad sector inside", 36, 18},
                 {"bad sector first", 40, 1},
                 {"bad sector last", 37, 4},
                 {"beyond the disk", 2879, 2},
                 {"past the end", 2880, 1}};
    for (const Case& c : cases) {
        Bytes run(c.count * kSector, 0xAA);
        Moved moved = WholeRun(Drive(), Access::Read, c.first * kSector, run);
        EXPECT_FALSE(moved.ok) << c.what;
        EXPECT_EQ(moved.transferred, 0u) << c.what;
        EXPECT_NE(moved.error, 0u) << c.what;
        EXPECT_EQ(run, Bytes(c.count * kSector, 0xAA)) << c.what;

        if (Writable()) {
            // The buffer still holds 0xAA from the failed read, so a write that got through in
            // part would show in the disk comparison after the loop.
            moved = WholeRun(Drive(), Access::Write, c.first * kSector, run);
            EXPECT_FALSE(moved.ok) << c.what;
            EXPECT_EQ(moved.transferred, 0u) << c.what;
            EXPECT_NE(moved.error, 0u) << c.what;
        }
    }
    EXPECT_EQ(Disk(), m_image);
    // The sectors around the bad one still transfer, and a volume that never failed has no error.
    Bytes before(4 * kSector);
    // Sectors 36 to 39 stop just before the bad one, and the run further down takes up again at
    // 41.
    const Moved moved = WholeRun(Drive(), Access::Read, 36 * kSector, before);
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.error, 0u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m_image.begin() + 36 * kSector));
    Bytes after(4 * kSector);
    EXPECT_TRUE(WholeRun(Drive(), Access::Read, 41 * kSector, after).ok);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), m_image.begin() + 41 * kSector));
}

// A raw volume moves whole sectors only: a run that starts inside a sector or ends inside one is
// refused as a whole, on reads and on writes alike.
TEST_P(DriveContract, ATransferOfPartOfASectorIsRefused) {
    // Between them the cases break each end of a run. The last starts at byte 1535 and ends at
    // 2559, so neither end is on a sector boundary although its length is exactly two sectors.
    struct Case {
        const char* what;
        std::uint32_t offset;
        std::uint32_t bytes;
    } cases[] = {{"less than a sector", 0, 100},
                 {"a sector and a bit", 2 * kSector, kSector + 1},
                 {"not at a sector", 10, kSector},
                 {"one byte before a sector", 3 * kSector - 1, 2 * kSector}};
    for (const Case& c : cases) {
        for (Access access : Accesses()) {
            Bytes buffer(c.bytes, 0x20);
            const Moved moved = WholeRun(Drive(), access, c.offset, buffer);
            const bool read = access == Access::Read;
            EXPECT_FALSE(moved.ok) << c.what << (read ? " (read)" : " (write)");
            EXPECT_EQ(moved.transferred, 0u) << c.what;
            EXPECT_NE(moved.error, 0u) << c.what;
            // For a read this shows that nothing was delivered, not even the whole sector that the
            // longer runs contain.
            EXPECT_EQ(buffer, Bytes(c.bytes, 0x20)) << c.what;
        }
    }
    EXPECT_EQ(Disk(), m_image);
}

TEST_P(DriveContract, AnEmptyTransferSucceedsAndMovesNothing) {
    // The last offset is the end of the disk, where a transfer of one sector would fail; with no
    // bytes to move it must succeed.
    for (std::uint32_t offset : {0u, 7 * kSector, drive::kDiskBytes}) {
        for (Access access : Accesses()) {
            Bytes buffer(kSector, 0x20);
            // The explicit 0 matters: leaving the length out would transfer the whole buffer.
            const Moved moved = WholeRun(Drive(), access, offset, buffer, 0);
            EXPECT_TRUE(moved.ok) << offset;
            EXPECT_EQ(moved.transferred, 0u) << offset;
            EXPECT_EQ(buffer, Bytes(kSector, 0x20)) << offset;
        }
    }
    EXPECT_EQ(Disk(), m_image);
}

TEST_P(DriveContract, AVolumeTransfersOnlyTheWayItWasOpened) {
    Bytes buffer(kSector, 0x20);
    std::uint32_t transferred = 0;
    auto reader = Drive().OpenRawVolume(Access::Read);
    ASSERT_NE(reader, nullptr);
    // The position is still 0, a valid place for one sector, so only the way the volume was opened
    // can make this fail.
    EXPECT_FALSE(reader->WriteFile(buffer.data(), kSector, transferred));
    EXPECT_NE(reader->GetLastError(), 0u);
    if (!Writable()) {
        reader.reset();
        ExpectWritesRefused();
        return;
    }
    auto writer = Drive().OpenRawVolume(Access::Write);
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->ReadFile(buffer.data(), kSector, transferred));
    EXPECT_NE(writer->GetLastError(), 0u);
    EXPECT_EQ(buffer, Bytes(kSector, 0x20));
    // Both volumes were open at the same time up to here; they are closed before the disk is read.
    reader.reset();
    writer.reset();
    EXPECT_EQ(Disk(), m_image);
}

TEST_P(DriveContract, WhatOnePathWritesTheOtherReads) {
    if (!Writable()) {
        ExpectWritesRefused();
        return;
    }
    const Bytes bySector(kSector, 0x4B);
    {
        // The block closes the channel before the raw volume is opened, so the read below has to
        // find the data on the disk itself.
        auto channel = Drive().OpenPerSectorChannel();
        ASSERT_NE(channel, nullptr);
        Bytes slot = bySector;
        EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT26, slot.data(), 300));
    }
    // One sector more than was written: 300 must hold the new bytes and 301 the image's own, which
    // shows that the write stopped at its sector.
    Bytes run(2 * kSector);
    EXPECT_TRUE(WholeRun(Drive(), Access::Read, 300 * kSector, run).ok);
    EXPECT_EQ(Bytes(run.begin(), run.begin() + kSector), bySector);
    EXPECT_EQ(Bytes(run.begin() + kSector, run.end()), SectorOf(m_image, 301));

    Bytes byRun(2 * kSector, 0x52);
    EXPECT_TRUE(WholeRun(Drive(), Access::Write, 400 * kSector, byRun).ok);
    auto channel = Drive().OpenPerSectorChannel();
    ASSERT_NE(channel, nullptr);
    Bytes slot(kSector, 0x20);
    // Reads the second sector of the run written at 400, so a run that stored only its first
    // sector would be found out.
    EXPECT_TRUE(Send(*channel, drive::VWIN32_DIOC_DOS_INT25, slot.data(), 401));
    EXPECT_EQ(slot, Bytes(kSector, 0x52));
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveContract, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<DriveKind>& info) {
                             // Replaces the default numbering of the parameters, so a failing test
                             // shows the kind of drive in its name, such as ImageFile.
                             return std::string(info.param.name);
                         });

}  // namespace
