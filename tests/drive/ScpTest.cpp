/*
 * Assembles small SCP files in memory, changes some of their bytes and checks what ParseScp makes
 * of the result. MakeScp lays out a 16-byte header, the table of track offsets, one track header
 * with a 12-byte entry for each revolution, and then the flux values. Entry finds a field of such
 * an entry for a test to overwrite. A change from byte 16 on has to be followed by Reseal, or the
 * file may be refused for its checksum and not for the field under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/drive/flux/FluxImage.h"
#include "platform/drive/flux/Scp.h"
#include "tests/drive/FluxHelpers.h"

// The SCP container: a file built byte by byte, and every field of it made wrong in turn.
namespace {

using flux_helpers::Bytes;
using flux_helpers::PutLe32;
using flux_helpers::Reseal;

constexpr std::size_t kTrack = flux::kScpTableEnd;  // where the one track's header is

// A file with track 0 alone, whose revolutions each hold the given flux values.
Bytes MakeScp(const std::vector<std::vector<std::uint16_t>>& revolutions, int heads = 0,
              int resolution = 0) {
    // The track header is 3 signature bytes and the track number, then 12 bytes a revolution. For
    // two revolutions that is 28 bytes, which is also the first data offset, as these count from
    // the track header.
    const std::size_t entries = 4 + 12 * revolutions.size();
    std::size_t size = kTrack + entries;
    for (const auto& values : revolutions) {
        size += 2 * values.size();
    }
    Bytes scp(size, 0);
    scp[0] = 'S';
    scp[1] = 'C';
    scp[2] = 'P';
    scp[3] = 0x19;
    // Bytes 6 and 7, the start and end track, stay 0, so the file's range is track 0 alone.
    scp[5] = static_cast<std::uint8_t>(revolutions.size());
    scp[8] = 0x01;
    scp[10] = static_cast<std::uint8_t>(heads);
    scp[11] = static_cast<std::uint8_t>(resolution);
    PutLe32(scp, 16, kTrack);
    scp[kTrack] = 'T';
    scp[kTrack + 1] = 'R';
    scp[kTrack + 2] = 'K';
    std::size_t data = entries;
    for (std::size_t r = 0; r < revolutions.size(); ++r) {
        // 200 ms in units of 25 ns, one turn at 300 rpm. The flux values passed in need not add up
        // to it.
        PutLe32(scp, kTrack + 4 + 12 * r, 8'000'000);
        PutLe32(scp, kTrack + 8 + 12 * r, static_cast<std::uint32_t>(revolutions[r].size()));
        PutLe32(scp, kTrack + 12 + 12 * r, static_cast<std::uint32_t>(data));
        for (std::uint16_t value : revolutions[r]) {
            // Flux values are stored high byte first, unlike the 32-bit fields, which are low byte
            // first.
            scp[kTrack + data++] = static_cast<std::uint8_t>(value >> 8);
            scp[kTrack + data++] = static_cast<std::uint8_t>(value);
        }
    }
    // Has to come last, since the sum takes in every byte from 16 to the end.
    Reseal(scp);
    return scp;
}

// The offset of revolution r's entry field (0 duration, 4 count, 8 data offset).
std::size_t Entry(int r, int field) {
    // Entry(1, 8) is kTrack + 24. r counts from 0, while the parser's messages count revolutions
    // from 1.
    return kTrack + 4 + 12 * static_cast<std::size_t>(r) + static_cast<std::size_t>(field);
}

TEST(Scp, AWellMadeFileParses) {
    const Bytes scp = MakeScp({{0x0028, 0x0050}, {0x0000, 0x0010, 0x0028}});
    const flux::ScpFile parsed = flux::ParseScp(scp);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.revolutions, 2);
    ASSERT_EQ(parsed.tracks.size(), 1u);
    EXPECT_EQ(parsed.tracks[0].revolutions.size(), 2u);
    EXPECT_EQ(parsed.tracks[0].revolutions[0].duration, 8'000'000u);
    std::vector<double> intervals;
    flux::FluxIntervals(scp, parsed, parsed.tracks[0].revolutions[0], intervals);
    // 0x0028 is 40 units and 0x0050 is 80, so 1,000 and 2,000 ns. Whole numbers of this size are
    // exact in a double, which lets the test compare for equality.
    EXPECT_EQ(intervals, (std::vector<double>{40 * 25.0, 80 * 25.0}));
    // A 0 adds 65,536 to the value after it.
    flux::FluxIntervals(scp, parsed, parsed.tracks[0].revolutions[1], intervals);
    // Three values give two intervals, the first 65,536 + 16 = 65,552 units long. The vector is
    // the one used before, so its old contents must be gone.
    EXPECT_EQ(intervals, (std::vector<double>{65552 * 25.0, 40 * 25.0}));
    // A checksum of 0 is one a writer left out.
    Bytes unsealed = scp;
    PutLe32(unsealed, 12, 0);
    EXPECT_TRUE(flux::ParseScp(unsealed).ok);
}

TEST(Scp, ResolutionAndHeadsSetUnitAndTrackPlace) {
    struct Case {
        int heads;
        int slot;
        int cylinder;
        int head;
    } cases[] = {{0, 5, 2, 1}, {0, 4, 2, 0}, {1, 5, 5, 0}, {2, 5, 5, 1}};
    // With heads 0 the slots alternate between the sides: slot 5 is cylinder 5 / 2 = 2, head 5 % 2
    // = 1. With heads 1 or 2 the slot is the cylinder itself, on head 0 or head 1.
    for (const Case& c : cases) {
        Bytes scp = MakeScp({{0x0028}}, c.heads, 1);
        // Moves the only track to another slot, for which the track range, the table entry and the
        // number in the track header all have to agree.
        scp[6] = scp[7] = static_cast<std::uint8_t>(c.slot);
        PutLe32(scp, 16, 0);
        PutLe32(scp, 16 + 4 * static_cast<std::size_t>(c.slot), kTrack);
        scp[kTrack + 3] = static_cast<std::uint8_t>(c.slot);
        Reseal(scp);
        const flux::ScpFile parsed = flux::ParseScp(scp);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_EQ(parsed.tracks.size(), 1u);
        EXPECT_EQ(parsed.tracks[0].cylinder, c.cylinder) << c.heads << " " << c.slot;
        EXPECT_EQ(parsed.tracks[0].head, c.head) << c.heads << " " << c.slot;
        // Resolution 1 doubles the 25 ns unit.
        EXPECT_EQ(parsed.unitNs, 50.0);
    }
}

TEST(Scp, EveryMalformedFieldIsRefusedByName) {
    // The second run of 1,000 values ends with the file, so a count of 1,001 there is already one
    // too many.
    const Bytes good = MakeScp(
        {std::vector<std::uint16_t>(1000, 0x0028), std::vector<std::uint16_t>(1000, 0x0028)});
    struct Case {
        const char* field;
        std::function<void(Bytes&)> spoil;
        // False where Reseal would get in the way: it would repair the spoiled checksum, and in a
        // header cut to 10 bytes it would write past the end.
        bool reseal = true;
    } cases[] = {
        {"header", [](Bytes& f) { f.resize(10); }, false},
        {"signature", [](Bytes& f) { f[2] = 'Q'; }},
        {"number of revolutions", [](Bytes& f) { f[5] = 0; }},
        {"end track", [](Bytes& f) { f[7] = 168; }},
        {"start track", [](Bytes& f) { f[6] = 1; }},
        {"bit-cell width", [](Bytes& f) { f[9] = 8; }},
        {"heads", [](Bytes& f) { f[10] = 3; }},
        {"track offsets", [](Bytes& f) { f.resize(100); }},
        {"checksum", [](Bytes& f) { f[12] ^= 1; }, false},
        {"track 0 offset", [](Bytes& f) { PutLe32(f, 16, static_cast<std::uint32_t>(f.size())); }},
        {"track 0 offset", [](Bytes& f) { PutLe32(f, 16, 20); }},
        {"track 0 offset", [](Bytes& f) { f.resize(kTrack + 10); }},
        {"track 0 signature", [](Bytes& f) { f[kTrack + 2] = 'X'; }},
        {"track 0 number", [](Bytes& f) { f[kTrack + 3] = 5; }},
        {"track 0 revolution 1 duration", [](Bytes& f) { PutLe32(f, Entry(0, 0), 0); }},
        {"track 0 revolution 2 data offset", [](Bytes& f) { PutLe32(f, Entry(1, 8), 0xFFFFFF00); }},
        {"track 0 revolution 1 data offset", [](Bytes& f) { PutLe32(f, Entry(0, 8), 2); }},
        {"track 0 revolution 1 flux count", [](Bytes& f) { PutLe32(f, Entry(0, 4), 0xFFFFFFFF); }},
        {"track 0 revolution 2 flux count", [](Bytes& f) { PutLe32(f, Entry(1, 4), 1001); }},
        // Each alone within the file, the second made to share the first's values.
        {"track 0 revolution 2 flux count",
         [](Bytes& f) {
             // From the first run's start, 2,000 values reach exactly to the end of the file. Only
             // the total gives the overlap away: 1,000 + 2,000 values claimed, 2,000 stored.
             PutLe32(f, Entry(1, 8), flux_helpers::Le32(f, Entry(0, 8)));
             PutLe32(f, Entry(1, 4), 2000);
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one spoiled field does not carry over into the next.
        Bytes scp = good;
        c.spoil(scp);
        if (c.reseal) {
            Reseal(scp);
        }
        const flux::ScpFile parsed = flux::ParseScp(scp);
        EXPECT_FALSE(parsed.ok) << c.field;
        // The space after the field's name closes it, so a longer word that starts the same does
        // not match.
        EXPECT_NE(parsed.error.find("the flux image's " + std::string(c.field) + " "),
                  std::string::npos)
            << c.field << ": " << parsed.error;
        EXPECT_TRUE(parsed.tracks.empty()) << c.field;
        // Decoding says the same.
        EXPECT_EQ(flux::DecodeFlux(scp).error, parsed.error) << c.field;
    }
}

TEST(Scp, TracksOutsideTheRangeAndEmptySlotsAreNotRead) {
    Bytes scp = MakeScp({{0x0028}});
    // A slot after the end track pointing nowhere is not looked at; an empty slot is no track.
    PutLe32(scp, 16 + 4 * 7, 0xFFFFFFFF);
    // Brings slots 1 to 3 into the range, all with offset 0, and leaves slot 7 outside it.
    scp[7] = 3;
    Reseal(scp);
    const flux::ScpFile parsed = flux::ParseScp(scp);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.tracks.size(), 1u);
    // A file of tracks without a sector is no disk.
    const flux::DecodedFlux decoded = flux::DecodeFlux(scp);
    // The file parses, but its one track holds a single flux value, too little for any sector.
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, "no sector of 512 bytes was found on the flux image's 1 track");
}

}  // namespace
