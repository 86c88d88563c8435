/*
 * Reads and writes runs of sectors on a simulated floppy and checks what arrives, what is
 * requested and how failures are told. CSectorAccess has two paths: a per-sector channel, on which
 * each sector is sent three times, and, where that is not offered, a raw volume that moves the run
 * in one transfer. The tests compare buffers with an image whose sectors carry their own numbers,
 * and look at the drive's log, the boxes shown and m_bSectorError. That flag stays raised until a
 * test lowers it and the log grows until it is cleared, so a test that goes on with the same
 * objects has to reset both itself.
 */
#include "floppy/SectorAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/drive/SimulatedDrive.h"
#include "platform/ui/Wnd.h"
#include "tests/support/Scripted.h"

namespace {

using drive::SimulatedDrive;
using Event = SimulatedDrive::Event;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSector = 512;
// What the slot of an unread sector holds when the failed read stored nothing in it.
const Bytes kSpaces(kSector, 0x20);

// The bytes of a numbered disk's sector: they name the sector, so a slot shows where it came from.
Bytes Numbered(std::uint32_t linear) {
    Bytes sector(kSector);
    for (int j = 0; j < kSector; ++j) {
        // This pattern alone comes back every 256 sectors, since 256 × 7 is a multiple of 256; the
        // two bytes set below tell such sectors apart.
        sector[j] = static_cast<std::uint8_t>((linear * 7 + j) & 0xFF);
    }
    // The low byte of the number and then the high one: sector 2879 is 0x0B3F and starts with
    // 0x3F, 0x0B.
    sector[0] = static_cast<std::uint8_t>(linear & 0xFF);
    sector[1] = static_cast<std::uint8_t>(linear >> 8);
    return sector;
}

// Sectors follow each other in linear order, so sector s starts at byte s × 512. The tests rely on
// that when they compare with the drive's bytes.
Bytes NumberedImage() {
    Bytes image;
    for (std::uint32_t s = 0; s < SimulatedDrive::kSectors; ++s) {
        const Bytes sector = Numbered(s);
        image.insert(image.end(), sector.begin(), sector.end());
    }
    return image;
}

// A copy of the i-th sector of the buffer. Nothing checks i, so it has to be below the buffer's
// sector count.
Bytes Slot(const CSectorBuffer& buffer, int i) {
    const BYTE* begin = buffer.Data() + i * kSector;
    return Bytes(begin, begin + kSector);
}

// A window that exists, to own the boxes.
class Window : public CWnd {
public:
    // Sets the flag directly, so that the object counts as having a window without one being
    // created.
    Window() { m_bHasWindow = true; }
};

class SectorAccessTest : public testing::Test {
protected:
    SectorAccessTest() : m_drive(NumberedImage()), m_access(m_drive, AfxUnownedBoxes()) {}

    // Uses the whole-run path only.
    void NoPerSectorChannel() { m_drive.SetPerSectorChannelOffered(false); }

    // The linear sectors of the requests sent, in order.
    std::vector<std::uint32_t> RequestedSectors() const {
        std::vector<std::uint32_t> sectors;
        for (const auto& e : m_drive.Log()) {
            // Transfers of a whole run are logged as other events, so the list covers the
            // per-sector path only. Repeated sends stay in it as repeats.
            if (e.event == Event::Request) {
                sectors.push_back(e.sector);
            }
        }
        return sectors;
    }

    TestUser m_user;
    // Has to be declared before m_access, which is constructed with it: members are initialised in
    // the order of their declaration.
    SimulatedDrive m_drive;
    CSectorAccess m_access;
};

// The arguments are head, sector, cylinder and count. Head 1, sector 16 of cylinder 0 is linear 1
// × 18 + 15 = 33. Sector 35 is the last of cylinder 0, so the fourth sector of the run, 36, is the
// first of head 0 on cylinder 1.
TEST_F(SectorAccessTest, ARunFollowsTheLinearSectorsAcrossHeadAndCylinder) {
    auto buffer = m_access.ReadSectors(1, 16, 0, 4, false);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Size(), 4u * kSector);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Slot(*buffer, i), Numbered(33 + i)) << i;
    }
    EXPECT_EQ(RequestedSectors(),
              (std::vector<std::uint32_t>{33, 33, 33, 34, 34, 34, 35, 35, 35, 36, 36, 36}));
    EXPECT_FALSE(m_access.m_bSectorError);

    // Without this the counts below would take in the events of the per-sector read.
    m_drive.ClearLog();
    NoPerSectorChannel();
    buffer = m_access.ReadSectors(1, 16, 0, 4, false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Slot(*buffer, i), Numbered(33 + i)) << i;
    }
    // The same four sectors are one transfer here, without the three sends of the other path.
    ASSERT_EQ(m_drive.Count(Event::RawRead), 1u);
    for (const auto& e : m_drive.Log()) {
        if (e.event == Event::Seek || e.event == Event::RawRead) {
            EXPECT_EQ(e.sector, 33u);
        }
        if (e.event == Event::RawRead) {
            EXPECT_EQ(e.count, 4u);
        }
    }
}

TEST_F(SectorAccessTest, AnAddressReadsAndWritesTheRunItsPartsName) {
    // Head 1, sector 5, cylinder 2: linear (2 × 2 + 1) × 18 + 4 = 94.
    const fat12::Chs at{1, 5, 2};
    auto buffer = m_access.ReadSectors(at, 2, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Slot(*buffer, 0), Numbered(94));
    EXPECT_EQ(Slot(*buffer, 1), Numbered(95));

    const Bytes data(kSector, 0x5A);
    m_access.WriteSectors(at, 1, data.data());
    // Reads back with the three numbers given one by one, which shows that both forms of the call
    // mean the same place.
    EXPECT_EQ(Slot(*m_access.ReadSectors(1, 5, 2, 1, false), 0), data);
    EXPECT_FALSE(m_access.m_bSectorError);
}

// The sector number is not held to the 18 of a track. It goes into the sum as it is: 0 × 18 + 18
// is linear 18, just as 1 × 18 + 0 is.
TEST_F(SectorAccessTest, SectorNineteenOfHeadZeroIsSectorOneOfHeadOne) {
    for (bool perSector : {true, false}) {
        m_drive.SetPerSectorChannelOffered(perSector);
        auto past = m_access.ReadSectors(0, 19, 0, 1, false);
        auto next = m_access.ReadSectors(1, 1, 0, 1, false);
        EXPECT_EQ(Slot(*past, 0), Numbered(18)) << perSector;
        EXPECT_EQ(Slot(*next, 0), Numbered(18)) << perSector;
    }
}

TEST_F(SectorAccessTest, ACountOfZeroTransfersNothing) {
    struct Case {
        bool perSector;
        bool volumeOpens;
        // The flag as it stands before the calls. They must neither raise it nor lower it.
        bool raisedBefore;
        int count;
    } cases[] = {
        {true, true, false, 0},    {true, true, true, 0},   {false, true, false, 0},
        {false, false, false, 0},  {false, false, true, 0}, {true, true, false, -3},
        {false, false, false, -1},
    };
    for (const Case& c : cases) {
        m_drive.SetPerSectorChannelOffered(c.perSector);
        m_drive.SetRawVolumeOpens(c.volumeOpens);
        m_drive.ClearLog();
        m_access.m_bSectorError = c.raisedBefore;
        auto buffer = m_access.ReadSectors(0, 1, 0, c.count, true);
        // An empty buffer and not a null one, which is kept for a volume that cannot be opened.
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->Size(), 0u);
        EXPECT_EQ(buffer->SectorCount(), 0);
        const Bytes data(kSector, 0x61);
        m_access.WriteSectors(0, 1, 0, c.count, data.data());
        EXPECT_EQ(m_access.m_bSectorError, c.raisedBefore);
        EXPECT_EQ(m_drive.Count(Event::Request), 0u);
        EXPECT_EQ(m_drive.Count(Event::RawRead), 0u);
        EXPECT_EQ(m_drive.Count(Event::RawWrite), 0u);
        // The volume is not even opened. In the rows where it would refuse, an attempt would raise
        // the flag and show a box.
        EXPECT_EQ(m_drive.Count(Event::OpenRaw), 0u);
    }
    EXPECT_EQ(m_drive.Bytes(), NumberedImage());
}

TEST_F(SectorAccessTest, EverySectorIsSentThreeTimesEvenWhenTheFirstSucceeds) {
    auto buffer = m_access.ReadSectors(0, 1, 0, 5, false);
    Bytes data(3 * kSector);
    for (int i = 0; i < 3 * kSector; ++i) {
        // The value changes every three bytes and starts over after 768, so the three sectors
        // differ and one written to the wrong place would be noticed.
        data[i] = static_cast<std::uint8_t>(i / 3);
    }
    // Sector 10 of the first track is linear 9, so the write covers 9 to 11.
    m_access.WriteSectors(0, 10, 0, 3, data.data());

    std::vector<std::uint32_t> codes;
    for (const auto& e : m_drive.Log()) {
        if (e.event == Event::Request) {
            codes.push_back(e.code);
            EXPECT_TRUE(e.ok);
        }
    }
    EXPECT_EQ(RequestedSectors(),
              (std::vector<std::uint32_t>{0, 0, 0, 1, 1, 1, 2,  2,  2,  3,  3,  3,
                                          4, 4, 4, 9, 9, 9, 10, 10, 10, 11, 11, 11}));
    // INT 25h is the absolute disk read of DOS and INT 26h the write. Five sectors read make 5 × 3
    // = 15 requests, three written make 3 × 3 = 9.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), drive::VWIN32_DIOC_DOS_INT25), 15);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), drive::VWIN32_DIOC_DOS_INT26), 9);
    // No request of the write comes before one of the read.
    EXPECT_TRUE(std::is_partitioned(codes.begin(), codes.end(), [](std::uint32_t c) {
        return c == drive::VWIN32_DIOC_DOS_INT25;
    }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::equal(data.begin() + i * kSector, data.begin() + (i + 1) * kSector,
                               m_drive.Bytes().begin() + (9 + i) * kSector));
    }
    EXPECT_FALSE(m_access.m_bSectorError);
    // Each call opened and closed the channel once.
    EXPECT_EQ(m_drive.Count(Event::OpenPerSector), 2u);
    EXPECT_EQ(m_drive.Count(Event::ClosePerSector), 2u);
    EXPECT_EQ(m_drive.Log().back().event, Event::ClosePerSector);
}

TEST_F(SectorAccessTest, OnlyTheThirdSendDecides) {
    struct Case {
        // How many sends fail before the sector works. With 2 the third send gets through and
        // nothing is raised; with 3 or 4 the third fails as well.
        int failures;
        bool raised;
    } cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        m_drive.FailSectorFirst(40, c.failures);
        // A new object for each case, since the flag of the one before may be raised already.
        CSectorAccess access(m_drive, AfxUnownedBoxes());
        auto buffer = access.ReadSectors(0, 5, 1, 1, false);
        EXPECT_EQ(access.m_bSectorError, c.raised) << c.failures;
        EXPECT_EQ(buffer->IsUnread(0), c.raised) << c.failures;
        // Taken from the drive and not from Numbered(40), because the writes of the first two
        // cases have changed the sector by then.
        const Bytes onDisk(m_drive.Bytes().begin() + 40 * kSector,
                           m_drive.Bytes().begin() + 41 * kSector);
        EXPECT_EQ(Slot(*buffer, 0), c.raised ? kSpaces : onDisk) << c.failures;

        // The read above has used up failures, so the count is set anew for the write.
        m_drive.FailSectorFirst(40, c.failures);
        CSectorAccess writer(m_drive, AfxUnownedBoxes());
        const Bytes data(kSector, static_cast<std::uint8_t>(c.failures));
        writer.WriteSectors(0, 5, 1, 1, data.data());
        EXPECT_EQ(writer.m_bSectorError, c.raised) << c.failures;
        // The data is filled with the number of failures, which differs from what the byte held
        // before, so equality means that this very write arrived.
        EXPECT_EQ(m_drive.Bytes()[40 * kSector + 100] == c.failures, !c.raised) << c.failures;
    }
}

// Each of the two FATs has nine sectors, so the second copy of sector 3 is 3 + 9 = 12. Its bytes
// go into the slot of sector 3, and the rest of the run keeps its places.
TEST_F(SectorAccessTest, AFailedFatSectorIsReadFromTheSecondCopy) {
    m_drive.FailSector(3);
    auto buffer = m_access.ReadSectors(0, 2, 0, 9, true);
    ASSERT_EQ(buffer->SectorCount(), 9);
    EXPECT_EQ(Slot(*buffer, 2), Numbered(12));
    const std::uint32_t others[] = {1, 2, 0, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) {
        if (i != 2) {
            EXPECT_EQ(Slot(*buffer, i), Numbered(others[i])) << i;
        }
        // The slot filled from the copy counts as read too.
        EXPECT_FALSE(buffer->IsUnread(i)) << i;
    }
    // The flag is raised all the same: it tells that a sector failed, not that data is missing.
    // Only IsUnread tells the latter.
    EXPECT_TRUE(m_access.m_bSectorError);
    EXPECT_EQ(m_drive.RequestsFor(3), 3u);
    EXPECT_EQ(m_drive.RequestsFor(12), 3u);
    // The fallback comes right after the failed sector, before the next one.
    const auto sectors = RequestedSectors();
    // Sectors 1 and 2 take the first six requests, so position 6 is where sector 3 begins.
    EXPECT_EQ(std::vector<std::uint32_t>(sectors.begin() + 6, sectors.begin() + 13),
              (std::vector<std::uint32_t>{3, 3, 3, 12, 12, 12, 4}));
}

TEST_F(SectorAccessTest, WithoutTheFatCopyAFailedSlotKeepsWhatTheFailureLeft) {
    struct Case {
        const char* what;
        // The failed read still stores bytes before it reports the failure.
        bool garbage;
        bool useFatCopy;
        bool secondCopyFails;
        Bytes slot;
    } cases[] = {
        {"no fallback", false, false, false, kSpaces},
        {"no fallback, garbage", true, false, false, Bytes(kSector, 0x9C)},
        {"both copies fail", false, true, true, kSpaces},
        {"both copies fail, garbage", true, true, true, Bytes(kSector, 0x9C)},
    };
    for (const Case& c : cases) {
        SimulatedDrive disk(NumberedImage());
        if (c.garbage) {
            disk.StoreGarbageAndFail(3, 0x9C);
        } else {
            disk.FailSector(3);
        }
        if (c.secondCopyFails) {
            disk.FailSector(12);
        }
        CSectorAccess access(disk, AfxUnownedBoxes());
        auto buffer = access.ReadSectors(0, 2, 0, 9, c.useFatCopy);
        EXPECT_EQ(Slot(*buffer, 2), c.slot) << c.what;
        // The contents of a slot do not show whether it was read; spaces and garbage are both
        // possible, and this mark is what counts.
        EXPECT_TRUE(buffer->IsUnread(2)) << c.what;
        for (int i = 3; i < 9; ++i) {
            EXPECT_EQ(Slot(*buffer, i), Numbered(1 + i)) << c.what << " " << i;
            EXPECT_FALSE(buffer->IsUnread(i)) << c.what;
        }
        EXPECT_TRUE(access.m_bSectorError) << c.what;
        // The second copy gets its own three sends, and none at all if it was not asked for.
        EXPECT_EQ(disk.RequestsFor(12), c.useFatCopy ? 3u : 0u) << c.what;
    }
}

// Cylinder 79, head 1, sector 17 is linear (79 × 2 + 1) × 18 + 16 = 2878. The disk ends with 2879,
// so the third sector of the run does not exist. The two before it must arrive all the same.
TEST_F(SectorAccessTest, SectorsBeyondTheDiskReadAsFailedSectors) {
    auto buffer = m_access.ReadSectors(1, 17, 79, 3, false);
    EXPECT_EQ(Slot(*buffer, 0), Numbered(2878));
    EXPECT_EQ(Slot(*buffer, 1), Numbered(2879));
    EXPECT_EQ(Slot(*buffer, 2), kSpaces);
    EXPECT_TRUE(buffer->IsUnread(2));
    EXPECT_TRUE(m_access.m_bSectorError);
}

TEST_F(SectorAccessTest, APerSectorWriteGoesOnPastAFailedSector) {
    m_drive.FailSector(101);
    Bytes data(3 * kSector, 0x6B);
    m_access.WriteSectors(1, 11, 2, 3, data.data());  // linear 100 to 102
    EXPECT_TRUE(m_access.m_bSectorError);
    EXPECT_TRUE(std::all_of(m_drive.Bytes().begin() + 100 * kSector,
                            m_drive.Bytes().begin() + 101 * kSector,
                            [](std::uint8_t b) { return b == 0x6B; }));
    // The failed sector still has its old bytes, while its neighbours on both sides have the new
    // ones.
    EXPECT_TRUE(std::equal(m_drive.Bytes().begin() + 101 * kSector,
                           m_drive.Bytes().begin() + 102 * kSector, Numbered(101).begin()));
    EXPECT_TRUE(std::all_of(m_drive.Bytes().begin() + 102 * kSector,
                            m_drive.Bytes().begin() + 103 * kSector,
                            [](std::uint8_t b) { return b == 0x6B; }));
    EXPECT_EQ(m_drive.RequestsFor(110), 0u);  // writes have no fallback
}

TEST_F(SectorAccessTest, AWriteProtectedDiskOnThePerSectorPathShowsNoBox) {
    m_drive.SetWriteProtected(true);
    const Bytes data(18 * kSector, 0x01);
    m_access.WriteSectors(0, 1, 0, 18, data.data());
    // The flag is the only sign of the failure on this path. The whole-run path shows the error
    // code in a box as well.
    EXPECT_TRUE(m_access.m_bSectorError);
    EXPECT_EQ(m_drive.Bytes(), NumberedImage());
    EXPECT_TRUE(m_user.Boxes().empty());
}

// A sound run is one transfer. A run that fails as one is read again a sector at a time, so that
// a bad sector costs that sector only, and with the FAT copy the bad sector comes from the sector
// a FAT further on, as on the per-sector path.
TEST_F(SectorAccessTest, TheWholeRunPathReadsAFailedRunAgainSectorBySector) {
    NoPerSectorChannel();
    // A sound run first, to show that the reading sector by sector does not start without a
    // failure.
    auto good = m_access.ReadSectors(0, 2, 0, 9, true);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Slot(*good, i), Numbered(1 + i));
        EXPECT_FALSE(good->IsUnread(i));
    }
    EXPECT_EQ(m_drive.Count(Event::RawRead), 1u);
    EXPECT_FALSE(m_access.m_bSectorError);

    m_drive.FailSector(3);
    for (bool useFatCopy : {false, true}) {
        m_drive.ClearLog();
        auto run = m_access.ReadSectors(0, 2, 0, 9, useFatCopy);
        ASSERT_NE(run, nullptr);
        for (int i = 0; i < 9; ++i) {
            const Bytes expected = i != 2 ? Numbered(1 + i) : useFatCopy ? Numbered(12) : kSpaces;
            EXPECT_EQ(Slot(*run, i), expected) << useFatCopy << " " << i;
            // With the copy at hand no slot is left unread. FatCopyTried then still tells which
            // one did not come from its own sector.
            EXPECT_EQ(run->IsUnread(i), i == 2 && !useFatCopy) << useFatCopy << " " << i;
            EXPECT_EQ(run->FatCopyTried(i), i == 2 && useFatCopy) << useFatCopy << " " << i;
        }
        // The run, then each of its sectors, the bad one followed by its second copy's.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> reads;
        for (const auto& e : m_drive.Log()) {
            if (e.event == Event::RawRead) {
                reads.emplace_back(e.sector, e.count);
            }
        }
        // With the copy the list is the run (1, 9) and then the single sectors 1, 2, 3, 12, 4 and
        // so on to 9, eleven reads in all; without it there are ten.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{1, 9}};
        for (std::uint32_t s = 1; s <= 9; ++s) {
            expected.emplace_back(s, 1);
            if (s == 3 && useFatCopy) {
                expected.emplace_back(12, 1);
            }
        }
        EXPECT_EQ(reads, expected) << useFatCopy;
        // The volume stays open for the second pass, and every read, the copy's too, is preceded
        // by a seek of its own.
        EXPECT_EQ(m_drive.Count(Event::OpenRaw), 1u);
        EXPECT_EQ(m_drive.Count(Event::Seek), expected.size());
        EXPECT_TRUE(m_access.m_bSectorError);
    }
    // A run of one sector was that sector alone: it is not read again.
    m_drive.ClearLog();
    auto alone = m_access.ReadSectors(0, 4, 0, 1, false);
    EXPECT_TRUE(alone->IsUnread(0));
    // Each sector is tried once here. Sending it three times belongs to the per-sector path.
    EXPECT_EQ(m_drive.Count(Event::RawRead), 1u);
    EXPECT_TRUE(m_user.Boxes().empty());
}

TEST_F(SectorAccessTest, AFailedWholeRunWriteShowsItsErrorCodeOnce) {
    struct Case {
        const char* what;
        bool writeProtected;
        // The error code that every whole-run transfer gives, or 0 for no such failure.
        std::uint32_t failAll;
        CString text;
    } cases[] = {
        {"write-protected", true, 0, "19"},
        {"chosen code", false, 1117, "1117"},
    };
    for (const Case& c : cases) {
        SimulatedDrive disk(NumberedImage());
        disk.SetPerSectorChannelOffered(false);
        disk.SetWriteProtected(c.writeProtected);
        disk.FailWholeRunTransfers(c.failAll);
        TestUser user;
        // The answer is tied to the box's text, buttons and caption, so the error code has to be
        // shown as plain decimal digits.
        user.AnswerBox(c.text, IDOK, CString("Reading sectors ...Failed  "), MB_OK);
        CSectorAccess access(disk, AfxUnownedBoxes());
        const Bytes data(18 * kSector, 0x55);
        access.WriteSectors(0, 1, 3, 18, data.data());
        EXPECT_TRUE(access.m_bSectorError) << c.what;
        ASSERT_EQ(user.Boxes().size(), 1u) << c.what;
        const CString& text = user.Boxes()[0].text;
        EXPECT_TRUE(!text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch));
        })) << c.what;
        // A failed write is not tried again sector by sector, as a failed read is.
        EXPECT_EQ(disk.Count(Event::RawWrite), 1u) << c.what;
        EXPECT_EQ(disk.Bytes(), NumberedImage()) << c.what;
    }
}

// A whole-run transfer that the system cuts short is no whole run: a read keeps the whole
// sectors it moved and reads the rest again a sector at a time, a sector that comes short failing;
// a write fails with the write fault's code.
TEST_F(SectorAccessTest, AShortWholeRunTransferReadsTheRestSectorBySector) {
    NoPerSectorChannel();
    // 5 × 512 + 100 bytes is five whole sectors and a piece of the sixth, which has to be read
    // again from its start. Single sectors of 512 bytes stay below this limit and come through
    // whole.
    m_drive.ShortenWholeRunTransfers(5 * kSector + 100);
    auto run = m_access.ReadSectors(0, 1, 1, 18, false);  // linear 36 to 53
    ASSERT_NE(run, nullptr);
    // A run that was cut short and then completed counts as no error at all.
    EXPECT_FALSE(m_access.m_bSectorError);
    for (int i = 0; i < 18; ++i) {
        EXPECT_FALSE(run->IsUnread(i)) << i;
        EXPECT_EQ(Slot(*run, i), Numbered(36 + i)) << i;
    }
    // One read for the run and one for each of the 18 - 5 = 13 sectors that it left.
    EXPECT_EQ(m_drive.Count(Event::RawRead), 1u + 13u);

    // Less than one sector: neither the run nor the single reads after it can complete one, so
    // both slots end up unread.
    m_drive.ShortenWholeRunTransfers(100);
    run = m_access.ReadSectors(0, 1, 1, 2, false);
    EXPECT_TRUE(run->IsUnread(0) && run->IsUnread(1));
    EXPECT_TRUE(m_access.m_bSectorError);

    // Lowered by hand, since a sound or failed call does not do it and the write has to raise it
    // by itself.
    m_access.m_bSectorError = false;
    TestUser user;
    user.AnswerBox(std::to_string(drive::kErrorWriteFault), IDOK,
                   CString("Reading sectors ...Failed  "), MB_OK);
    const Bytes data(18 * kSector, 0x55);
    m_access.WriteSectors(0, 1, 1, 18, data.data());
    EXPECT_TRUE(m_access.m_bSectorError);
    EXPECT_EQ(user.Boxes().size(), 1u);
}

TEST_F(SectorAccessTest, AWholeRunWriteLandsAtTheRun) {
    NoPerSectorChannel();
    Bytes data(18 * kSector);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // 512 leaves a remainder of 10 when divided by 251, so the sectors start with 0, 10, 20
        // and so on up to 170, and none of the 18 is like another.
        data[i] = static_cast<std::uint8_t>(i % 251);
    }
    m_access.WriteSectors(1, 1, 2, 18, data.data());  // linear 90 to 107
    EXPECT_FALSE(m_access.m_bSectorError);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), m_drive.Bytes().begin() + 90 * kSector));
    EXPECT_EQ(m_drive.Count(Event::RawWrite), 1u);
    EXPECT_TRUE(m_drive.Log()[1].write);
}

TEST_F(SectorAccessTest, AVolumeThatCannotOpenShowsFailedOncePerCall) {
    NoPerSectorChannel();
    m_drive.SetRawVolumeOpens(false);
    // One answer for each of the three calls below.
    m_user.AnswerBox("Failed !", IDOK, AfxGetAppName(), MB_OK)
        .AnswerBox("Failed !", IDOK, AfxGetAppName(), MB_OK)
        .AnswerBox("Failed !", IDOK, AfxGetAppName(), MB_OK);
    // Null means that nothing could be opened. A volume that opens and then fails to transfer
    // gives a buffer with unread sectors instead.
    EXPECT_EQ(m_access.ReadSectors(0, 1, 0, 18, false), nullptr);
    EXPECT_TRUE(m_access.m_bSectorError);
    EXPECT_EQ(m_access.ReadSectors(0, 1, 0, 1, true), nullptr);
    const Bytes data(kSector, 0x55);
    m_access.WriteSectors(0, 1, 0, 1, data.data());
    EXPECT_EQ(m_user.Boxes().size(), 3u);
    for (const auto& box : m_user.Boxes()) {
        EXPECT_FALSE(box.owned);
    }
    // The refused attempts are in the log too, one for each call: opening is not tried again.
    EXPECT_EQ(m_drive.Count(Event::OpenRaw), 3u);
    EXPECT_EQ(m_drive.Count(Event::RawRead) + m_drive.Count(Event::RawWrite), 0u);
}

// Whether a box gets an owner depends on the window and not on the object: a CWnd that has no
// window yet must give an unowned box.
TEST_F(SectorAccessTest, BoxesBelongToTheOwnerOnlyWhileItHasAWindow) {
    NoPerSectorChannel();
    m_drive.SetRawVolumeOpens(false);
    Window window;
    CWnd windowless;
    m_user.AnswerBox("Failed !").AnswerBox("Failed !");
    // The CSectorAccess is given the reporter and not the window, so the reporter is what decides
    // about the owner.
    CBoxReporter ownedBoxes(&window);
    CSectorAccess owned(m_drive, ownedBoxes);
    owned.ReadSectors(0, 1, 0, 1, false);
    CBoxReporter notOwnedBoxes(&windowless);
    CSectorAccess notOwned(m_drive, notOwnedBoxes);
    notOwned.ReadSectors(0, 1, 0, 1, false);
    ASSERT_EQ(m_user.Boxes().size(), 2u);
    EXPECT_TRUE(m_user.Boxes()[0].owned);
    EXPECT_FALSE(m_user.Boxes()[1].owned);
}

// Keeps what it is told instead of showing it, so that no box reaches the user.
class RecordingReporter : public IReporter {
public:
    struct Told {
        CString text;
        CString caption;
        UINT type;
    };
    int Report(const CString& text, const char* caption, UINT type) override {
        // A null caption cannot be turned into a string, so it is kept as a text of its own that
        // no real caption here has.
        m_told.push_back({text, caption != nullptr ? caption : "(none)", type});
        // Answers at once, as if the user had pressed OK.
        return IDOK;
    }
    std::vector<Told> m_told;
};

// One failure of each kind: first the volume refuses to open for a read, then it opens but is
// write-protected, so the write fails in the transfer and tells its code.
TEST_F(SectorAccessTest, WhatFailsIsToldToTheReporterItWasGiven) {
    NoPerSectorChannel();
    m_drive.SetRawVolumeOpens(false);
    RecordingReporter reporter;
    CSectorAccess access(m_drive, reporter);
    EXPECT_EQ(access.ReadSectors(0, 1, 0, 1, false), nullptr);
    m_drive.SetRawVolumeOpens(true);
    m_drive.SetWriteProtected(true);
    const Bytes data(kSector, 0x55);
    access.WriteSectors(0, 1, 0, 1, data.data());
    ASSERT_EQ(reporter.m_told.size(), 2u);
    EXPECT_EQ(reporter.m_told[0].text, "Failed !");
    // The caller gives no caption for this text. When the same failure is shown as a box, the
    // application's name appears there.
    EXPECT_EQ(reporter.m_told[0].caption, "(none)");
    EXPECT_EQ(reporter.m_told[0].type, MB_OK);
    EXPECT_EQ(reporter.m_told[1].text, "19");
    EXPECT_EQ(reporter.m_told[1].caption, "Reading sectors ...Failed  ");
    EXPECT_EQ(reporter.m_told[1].type, MB_OK);
    EXPECT_TRUE(m_user.Boxes().empty());
}

TEST_F(SectorAccessTest, TheIndicationIsNeverLowered) {
    for (bool perSector : {true, false}) {
        SimulatedDrive disk(NumberedImage());
        disk.SetPerSectorChannelOffered(perSector);
        // Sector 5 keeps failing to the end of the test, so the later calls work on other tracks,
        // which are sound.
        disk.FailSector(5);
        CSectorAccess access(disk, AfxUnownedBoxes());
        access.ReadSectors(0, 1, 0, 18, false);
        EXPECT_TRUE(access.m_bSectorError);
        auto good = access.ReadSectors(1, 1, 0, 18, false);
        EXPECT_EQ(Slot(*good, 0), Numbered(18));
        const Bytes data(kSector, 0x12);
        access.WriteSectors(0, 1, 1, 1, data.data());
        // A sound read and a sound write have passed since the failure, and the flag still tells
        // of it.
        EXPECT_TRUE(access.m_bSectorError) << perSector;
        // Lowering the flag is left to the caller. The read that follows shows that it is raised
        // by failures only.
        access.m_bSectorError = false;
        access.ReadSectors(1, 1, 0, 18, false);
        EXPECT_FALSE(access.m_bSectorError) << perSector;
    }
}

// A drive whose channel scribbles over the request block after every request, and whose volume
// cannot seek: a request that relied on the block's old contents would go astray.
class AwkwardDrive : public drive::IDrive {
public:
    // Holds a reference and passes the work on, so the simulated drive has to outlive it and its
    // log and bytes stay available to the tests.
    explicit AwkwardDrive(SimulatedDrive& inner) : m_inner(inner) {}

    std::unique_ptr<drive::IPerSectorChannel> OpenPerSectorChannel() override {
        if (!m_perSector) {
            // Null tells that the channel is not offered, which sends CSectorAccess to the raw
            // volume.
            return nullptr;
        }
        return std::make_unique<Scribbler>(m_inner.OpenPerSectorChannel());
    }
    std::unique_ptr<drive::IRawVolume> OpenRawVolume(drive::Access access) override {
        return std::make_unique<NoSeek>(m_inner.OpenRawVolume(access));
    }
    bool m_perSector = true;

private:
    class Scribbler : public drive::IPerSectorChannel {
    public:
        explicit Scribbler(std::unique_ptr<drive::IPerSectorChannel> inner)
            : m_inner(std::move(inner)) {}
        bool DeviceIoControl(std::uint32_t code, drive::DIOC_REGISTERS& regs) override {
            // The request goes through first and its result is kept; the registers are spoilt only
            // afterwards. A caller that filled the block once and sent it again would come with
            // EBX at 0 the second time.
            const bool called = m_inner->DeviceIoControl(code, regs);
            regs.reg_EBX = 0;
            regs.reg_EDX = 7;
            regs.reg_ECX = 0xFFFF;
            regs.reg_EAX = 0x1234;
            return called;
        }

    private:
        std::unique_ptr<drive::IPerSectorChannel> m_inner;
    };
    class NoSeek : public drive::IRawVolume {
    public:
        explicit NoSeek(std::unique_ptr<drive::IRawVolume> inner) : m_inner(std::move(inner)) {}
        // Refuses without passing the seek on, so the position of the inner volume is unchanged.
        // Reads and writes are still passed on, and one attempted after the refusal would
        // therefore show in the log.
        bool SetFilePointer(std::uint32_t) override { return false; }
        bool ReadFile(void* buffer, std::uint32_t bytes, std::uint32_t& transferred) override {
            return m_inner->ReadFile(buffer, bytes, transferred);
        }
        bool WriteFile(const void* buffer, std::uint32_t bytes,
                       std::uint32_t& transferred) override {
            return m_inner->WriteFile(buffer, bytes, transferred);
        }
        // A fixed code, so that a test can look for it in the box.
        std::uint32_t GetLastError() const override { return 25; }

    private:
        std::unique_ptr<drive::IRawVolume> m_inner;
    };

    SimulatedDrive& m_inner;
};

// Three sends for each of three sectors and three more for the copy of the failed one make twelve
// requests, and the block is spoilt after every one. The copy is found by adding nine, here 20 + 9
// = 29, though this run does not lie in the FAT.
TEST_F(SectorAccessTest, EveryRequestCarriesItsValuesAnew) {
    m_drive.FailSector(20);
    AwkwardDrive awkward(m_drive);
    CSectorAccess access(awkward, AfxUnownedBoxes());
    auto buffer = access.ReadSectors(1, 1, 0, 3, true);  // linear 18 to 20, 20 from 29
    EXPECT_EQ(Slot(*buffer, 0), Numbered(18));
    EXPECT_EQ(Slot(*buffer, 1), Numbered(19));
    EXPECT_EQ(Slot(*buffer, 2), Numbered(29));
    EXPECT_EQ(RequestedSectors(),
              (std::vector<std::uint32_t>{18, 18, 18, 19, 19, 19, 20, 20, 20, 29, 29, 29}));
    for (const auto& e : m_drive.Log()) {
        if (e.event == Event::Request) {
            // Every request for sector 20 fails and the others succeed, so no request was led to
            // another sector by the spoilt registers.
            EXPECT_EQ(e.ok, e.sector != 20);
        }
    }
}

TEST_F(SectorAccessTest, AVolumeThatCannotSeekTransfersNothing) {
    AwkwardDrive awkward(m_drive);
    awkward.m_perSector = false;
    CSectorAccess access(awkward, AfxUnownedBoxes());
    auto buffer = access.ReadSectors(0, 1, 0, 2, false);
    // The volume did open, so there is a buffer, with all its slots unread.
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer->Data(), buffer->Data() + buffer->Size()), Bytes(2 * kSector, 0x20));
    EXPECT_TRUE(buffer->IsUnread(0) && buffer->IsUnread(1));
    EXPECT_TRUE(access.m_bSectorError);

    // Set only now: the failed read showed no box, while the failed write shows its code.
    m_user.AnswerBox("25", IDOK, CString("Reading sectors ...Failed  "), MB_OK);
    const Bytes data(kSector, 0x55);
    // A second object, whose flag is still low, so that the write is what raises it.
    CSectorAccess writer(awkward, AfxUnownedBoxes());
    writer.WriteSectors(0, 1, 0, 1, data.data());
    EXPECT_TRUE(writer.m_bSectorError);
    // After a refused seek nothing may be transferred, as it would land wherever the volume
    // happens to stand.
    EXPECT_EQ(m_drive.Count(Event::RawRead) + m_drive.Count(Event::RawWrite), 0u);
    EXPECT_EQ(m_drive.Bytes(), NumberedImage());
}

}  // namespace
