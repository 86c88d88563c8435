/*
 * Turns images made in memory into flux files with WriteFlux and decodes them again, so that bytes
 * and per-sector facts can be held against a known original. CleanFlux makes that round trip for
 * each Format and expects both revolutions of each sector to be good. The damage tests start from
 * Damaged, add entries to its disk and then call its Decode, in that order, because damage takes
 * effect when the flux is written. They name sectors by linear number, 18 to a track, so sector 40
 * lies on cylinder 1, head 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drive/flux/FluxImage.h"
#include "tests/drive/FluxHelpers.h"
#include "tools/FluxWriter.h"

// The decoder over flux the writer made: clean at every rate and speed, through jitter and
// drift, and through each damage a worn disk shows.
namespace {

using flux::SectorState;
using flux_helpers::Bytes;
using flux_writer::FluxDamage;
using Kind = FluxDamage::Kind;

// linear counts from 0 and must lie within the image. Sector 20 is bytes 10,240 up to, but not
// including, 10,752.
Bytes SectorOf(const Bytes& image, std::size_t linear) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(linear * 512),
                 image.begin() + static_cast<std::ptrdiff_t>((linear + 1) * 512));
}

flux::DecodedFlux Decode(const Bytes& image, const flux_writer::FluxDisk& disk) {
    return flux::DecodeFlux(flux_writer::WriteFlux(image, disk));
}

// One row of the list further down, which fills the fields by position, so their order must stay
// in step with it.
struct Format {
    const char* name;
    int cylinders;
    int heads;
    int sectors;
    int rateKbps;
    int rpm;
    int jitterNs;
    int driftPermille;
};

class CleanFlux : public testing::TestWithParam<Format> {};

TEST_P(CleanFlux, DecodesToTheImageByteForByte) {
    const Format& format = GetParam();
    flux_writer::FluxDisk disk;
    disk.cylinders = format.cylinders;
    disk.heads = format.heads;
    disk.sectorsPerTrack = format.sectors;
    disk.dataRateKbps = format.rateKbps;
    disk.rpm = format.rpm;
    disk.jitterNs = format.jitterNs;
    // Also sets the tolerance on the speed below: at 300 rpm, 15 permille allows 300 * 15 / 2000 +
    // 1 = 3.25 rpm either way, and 60 permille allows 10.
    disk.driftPermille = format.driftPermille;
    disk.revolutions = 2;
    const std::size_t sectors =
        static_cast<std::size_t>(format.cylinders) * format.heads * format.sectors;
    const Bytes image = flux_helpers::Image(sectors, 3);
    const flux::DecodedFlux decoded = Decode(image, disk);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.cylinders, format.cylinders);
    EXPECT_EQ(decoded.heads, format.heads);
    EXPECT_EQ(decoded.sectorsPerTrack, format.sectors);
    EXPECT_EQ(decoded.tracks, format.cylinders * format.heads);
    EXPECT_EQ(decoded.revolutions, 2);
    EXPECT_EQ(decoded.dataRateKbps, format.rateKbps);
    // Each revolution runs at a speed of its own, within half the drift.
    EXPECT_NEAR(decoded.rpm, format.rpm, format.rpm * format.driftPermille / 2000.0 + 1);
    EXPECT_EQ(decoded.Count(SectorState::Read), static_cast<int>(sectors));
    EXPECT_TRUE(decoded.bytes == image);
    // The right bytes alone would not show that they came easily: a sector good in one revolution
    // only, or mended by the vote, gives the same image. So both revolutions must be good, without
    // a vote.
    for (const flux::SectorFacts& facts : decoded.sectors) {
        EXPECT_EQ(facts.revolutionsSeen, 2);
        EXPECT_EQ(facts.revolutionsGood, 2);
        EXPECT_FALSE(facts.voted);
        EXPECT_FALSE(facts.disagree);
    }
}

// The lambda's result becomes part of the test's name, so names must be unique and hold only
// letters, digits and underscores. The last two rows raise jitter or drift alone, which lets a
// failure point to one of them.
INSTANTIATE_TEST_SUITE_P(
    Formats, CleanFlux,
    testing::Values(Format{"HighDensity1440K", 80, 2, 18, 500, 300, 60, 15},
                    Format{"DoubleDensity720K", 80, 2, 9, 250, 300, 60, 15},
                    Format{"HighDensityAt360Rpm", 4, 2, 15, 500, 360, 60, 15},
                    Format{"DoubleDensityIn360RpmDrive", 4, 2, 9, 300, 360, 60, 15},
                    Format{"SingleSided", 3, 1, 9, 250, 300, 60, 15},
                    Format{"StrongJitter", 3, 2, 18, 500, 300, 180, 15},
                    Format{"StrongDrift", 3, 2, 18, 500, 300, 60, 60}),
    [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// A small disk (two cylinders) of three revolutions, for the damage.
struct Damaged {
    // 72 sectors are 2 cylinders * 2 heads * 18 sectors, the last two being FluxDisk's defaults.
    // Another shape needs another count here and other sector numbers in the tests.
    Bytes image = flux_helpers::Image(72, 9);
    flux_writer::FluxDisk disk;
    Damaged() {
        disk.cylinders = 2;
        disk.revolutions = 3;
    }
    // The leading :: is needed: inside the struct, plain Decode would find this member and not the
    // free function.
    flux::DecodedFlux Decode() const { return ::Decode(image, disk); }
};

// One revolution with a good CRC is enough for plain Read. Each damage gives kind, sector,
// revolution, first byte and number of bytes, where bytes 512 and 513 are the CRC behind the data.
// good is the number of the three revolutions left undamaged.
TEST(FluxDamage, EachDamageThatLeavesOneGoodRevolutionStillReads) {
    struct Case {
        const char* what;
        std::vector<FluxDamage> damage;
        int good;
    } cases[] = {
        {"weak bits in one revolution", {{Kind::Weak, 40, 0, 100, 8}}, 2},
        {"weak bits in two revolutions",
         {{Kind::Weak, 40, 0, 0, 512}, {Kind::Weak, 40, 2, 5, 1}},
         1},
        {"weak CRC bytes", {{Kind::Weak, 40, 1, 512, 2}}, 2},
        {"no flux over part of the field", {{Kind::NoFlux, 40, 1, 200, 60}}, 2},
        {"no flux over all of it",
         {{Kind::NoFlux, 40, 0, 0, 514}, {Kind::NoFlux, 40, 2, 0, 514}},
         1},
        {"a stuck byte in one revolution", {{Kind::Stuck, 40, 2, 300, 1}}, 2},
    };
    for (const Case& c : cases) {
        Damaged damaged;
        damaged.disk.damage = c.damage;
        const flux::DecodedFlux decoded = damaged.Decode();
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error;
        EXPECT_TRUE(decoded.bytes == damaged.image) << c.what;
        const flux::SectorFacts& facts = decoded.sectors[40];
        EXPECT_EQ(facts.state, SectorState::Read) << c.what;
        EXPECT_EQ(facts.revolutionsSeen, 3) << c.what;
        EXPECT_EQ(facts.revolutionsGood, c.good) << c.what;
        EXPECT_FALSE(facts.voted) << c.what;
        // The damage stays with its sector.
        EXPECT_EQ(decoded.Count(SectorState::Read), 72) << c.what;
        // The count above would miss damage that spilled over into one revolution of a neighbour,
        // since that sector would still be Read.
        EXPECT_EQ(decoded.sectors[41].revolutionsGood, 3) << c.what;
    }
}

// At any byte at most one of the three revolutions is wrong, so the other two outvote it: byte 10
// is wrong in revolution 0 and right in 1 and 2. The last damage straddles the end of the data,
// taking byte 511 and the first CRC byte.
TEST(FluxDamage, TheVoteRecoversASectorNoRevolutionReads) {
    Damaged damaged;
    // Every revolution fails its CRC, each at other bytes.
    damaged.disk.damage = {
        {Kind::Weak, 50, 0, 10, 3}, {Kind::Weak, 50, 1, 200, 5}, {Kind::Weak, 50, 2, 511, 2}};
    const flux::DecodedFlux decoded = damaged.Decode();
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const flux::SectorFacts& facts = decoded.sectors[50];
    EXPECT_EQ(facts.state, SectorState::RecoveredByVote);
    EXPECT_EQ(facts.revolutionsSeen, 3);
    EXPECT_EQ(facts.revolutionsGood, 0);
    EXPECT_TRUE(facts.voted);
    EXPECT_EQ(facts.unsureBytes, 0);
    EXPECT_FALSE(facts.Guessed());
    EXPECT_TRUE(decoded.bytes == damaged.image);
    EXPECT_EQ(decoded.Count(SectorState::RecoveredByVote), 1);
    EXPECT_EQ(decoded.Count(SectorState::Read), 71);
}

TEST(FluxDamage, ASectorNoVoteMendsIsUnreadableWithItsGuessKept) {
    // Each byte of 100 to 103 reads another way in every revolution: the vote ties there.
    // Byte 300 reads the same wrong way in every revolution: the vote is sure, and wrong.
    struct Case {
        const char* what;
        // A revolution of -1 puts the damage into every revolution, which leaves the vote no clean
        // copy of these bytes.
        FluxDamage damage;
        // Counts the bytes on which the vote could not settle, not the wrong ones: 0 for the stuck
        // byte does not mean that it is right.
        int unsure;
    } cases[] = {{"weak in every revolution", {Kind::Weak, 20, -1, 100, 4}, 4},
                 {"stuck in every revolution", {Kind::Stuck, 20, -1, 300, 1}, 0}};
    for (const Case& c : cases) {
        Damaged damaged;
        damaged.disk.damage = {c.damage};
        const flux::DecodedFlux decoded = damaged.Decode();
        ASSERT_TRUE(decoded.ok) << decoded.error;
        const flux::SectorFacts& facts = decoded.sectors[20];
        EXPECT_EQ(facts.state, SectorState::Unreadable) << c.what;
        EXPECT_EQ(facts.revolutionsSeen, 3) << c.what;
        EXPECT_EQ(facts.revolutionsGood, 0) << c.what;
        EXPECT_TRUE(facts.Guessed()) << c.what;
        EXPECT_EQ(facts.unsureBytes, c.unsure) << c.what;
        // The guess is the sector but for the damaged bytes, which read as the first revolution
        // gave them (its flipped bit is the byte's place modulo 8).
        Bytes expected = SectorOf(damaged.image, 20);
        // Byte 100 is flipped by 0x10, since 100 % 8 is 4, and byte 103 by 0x80. The stuck byte
        // 300 also gets 0x10.
        for (std::uint32_t b = c.damage.first; b < c.damage.first + c.damage.bytes; ++b) {
            expected[b] ^= static_cast<std::uint8_t>(1 << (b % 8));
        }
        EXPECT_EQ(SectorOf(decoded.bytes, 20), expected) << c.what;
        EXPECT_EQ(decoded.Count(SectorState::Unreadable), 1) << c.what;
    }
}

TEST(FluxDamage, ATrackWithoutFluxInAnyRevolutionIsUnreadable) {
    Damaged damaged;
    // Sectors 18 to 35 are all of cylinder 0, head 1. 514 bytes cover the 512 of data and the 2 of
    // the CRC.
    for (std::uint32_t sector = 18; sector < 36; ++sector) {
        damaged.disk.damage.push_back({Kind::NoFlux, sector, -1, 0, 514});
    }
    const flux::DecodedFlux decoded = damaged.Decode();
    // A lost track does not fail the decoding as a whole; the loss shows in the states of its
    // sectors.
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.Count(SectorState::Unreadable), 18);
    for (std::size_t linear = 18; linear < 36; ++linear) {
        EXPECT_EQ(decoded.sectors[linear].state, SectorState::Unreadable) << linear;
    }
    // The rest of the disk is whole.
    for (std::size_t linear : {17u, 36u, 71u}) {
        EXPECT_EQ(SectorOf(decoded.bytes, linear), SectorOf(damaged.image, linear)) << linear;
    }
}

// A revolution that ran on past the index holds its sectors twice; each counts once.
TEST(FluxDamage, ASectorMetTwiceInARevolutionCountsOnce) {
    flux_writer::FluxDisk disk;
    disk.cylinders = 1;
    disk.heads = 1;
    disk.revolutions = 2;
    const Bytes image = flux_helpers::Image(18, 4);
    Bytes scp = flux_writer::WriteFlux(image, disk);
    // One revolution whose values are both of the file's, back to back.
    const std::size_t track = flux_helpers::Le32(scp, 16);
    // A track header's revolution entries start at byte 4 and take 12 bytes each, with the flux
    // count 4 bytes in: 8 for the first revolution, 4 + 12 + 4 = 20 for the second.
    const std::uint32_t both =
        flux_helpers::Le32(scp, track + 8) + flux_helpers::Le32(scp, track + 20);
    scp[5] = 1;
    // The entry keeps its data offset and only its count grows, so it runs on into the second
    // revolution's values. The count is among the checksummed bytes, hence the Reseal after it.
    flux_helpers::PutLe32(scp, track + 8, both);
    flux_helpers::Reseal(scp);
    const flux::DecodedFlux decoded = flux::DecodeFlux(scp);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_TRUE(decoded.bytes == image);
    for (const flux::SectorFacts& facts : decoded.sectors) {
        EXPECT_EQ(facts.revolutionsSeen, 1);
        EXPECT_EQ(facts.revolutionsGood, 1);
    }
}

}  // namespace
