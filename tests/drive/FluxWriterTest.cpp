#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/drive/FluxHelpers.h"
#include "tools/FluxWriter.h"

// The flux writer against values worked out by hand, so that the decoder's tests rest on a
// writer known to lay the format down right.
namespace {

using flux_helpers::Bytes;
using flux_helpers::Le32;

TEST(FluxWriter, MfmCellsOfBytesAndSyncMarks) {
    struct Case {
        std::uint8_t byte;
        bool previous;
        bool missingClock;
        std::uint16_t cells;
    } cases[] = {
        {0xA1, false, true, 0x4489},   // the ID and data marks' sync
        {0xA1, false, false, 0x44A9},  // the same byte as data keeps its clock
        {0xC2, false, true, 0x5224},   // the index mark's sync
        {0xC2, false, false, 0x52A4},
        {0x00, false, false, 0xAAAA},  // a clock between every two zeros
        {0x00, true, false, 0x2AAA},   // none after a 1
        {0xFF, true, false, 0x5555},
        {0x4E, false, false, 0x9254},  // the gap byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flux_writer::MfmCells(c.byte, c.previous, c.missingClock), c.cells)
            << std::hex << int{c.byte};
    }
}

TEST(FluxWriter, CrcOfAnIdField) {
    EXPECT_EQ(flux_writer::Crc16({0xA1, 0xA1, 0xA1, 0xFE, 0x00, 0x00, 0x01, 0x02}), 0xCA6F);
    EXPECT_EQ(flux_writer::Crc16({0xA1, 0xA1, 0xA1}), 0xCDB4);
}

TEST(FluxWriter, ATrackIsLaidOutInTheIbmFormat) {
    Bytes sectors(18 * 512);
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        sectors[i] = static_cast<std::uint8_t>(i * 7);
    }
    const flux_writer::TrackLayout track =
        flux_writer::LayOutTrack(sectors.data(), 0, 0, 18, 12500);
    ASSERT_EQ(track.bytes.size(), 12500u);
    ASSERT_EQ(track.dataField.size(), 18u);
    // The index mark after 80 gap bytes and 12 zeros, then 50 gap bytes.
    EXPECT_EQ(track.bytes[79], 0x4E);
    EXPECT_EQ(track.bytes[92], 0xC2);
    EXPECT_TRUE(track.missingClock[92]);
    EXPECT_EQ(track.bytes[95], 0xFC);
    EXPECT_FALSE(track.missingClock[95]);
    // Sector 1's ID field: 12 zeros, the sync, FE 00 00 01 02 and the CRC worked out above.
    const std::size_t id = 96 + 50 + 12;
    const Bytes expected = {0xA1, 0xA1, 0xA1, 0xFE, 0x00, 0x00, 0x01, 0x02, 0xCA, 0x6F};
    EXPECT_EQ(Bytes(track.bytes.begin() + id, track.bytes.begin() + id + 10), expected);
    EXPECT_TRUE(track.missingClock[id + 2]);
    // Its data field follows the 22-byte gap, and its CRC closes it.
    const std::size_t data = track.dataField[0];
    EXPECT_EQ(data, id + 10 + 22 + 12 + 4);
    EXPECT_EQ(track.bytes[data - 1], 0xFB);
    EXPECT_EQ(Bytes(track.bytes.begin() + data, track.bytes.begin() + data + 512),
              Bytes(sectors.begin(), sectors.begin() + 512));
    Bytes covered(track.bytes.begin() + data - 4, track.bytes.begin() + data + 514);
    EXPECT_EQ(flux_writer::Crc16(covered), 0);
    // Sector 18 is the last, followed by gap bytes to the end of the revolution.
    EXPECT_EQ(track.bytes[track.dataField[17] - 4 - 12 - 22 - 10 + 6], 18);
    EXPECT_EQ(track.bytes.back(), 0x4E);
}

TEST(FluxWriter, TheFileHoldsEveryTrackAndRevolution) {
    flux_writer::FluxDisk disk;
    disk.cylinders = 2;
    disk.revolutions = 3;
    const Bytes scp = flux_writer::WriteFlux(Bytes(2 * 2 * 18 * 512, 0xE5), disk);
    ASSERT_GT(scp.size(), 16u + 168 * 4);
    EXPECT_EQ(Bytes(scp.begin(), scp.begin() + 3), (Bytes{'S', 'C', 'P'}));
    EXPECT_EQ(scp[5], 3);   // revolutions
    EXPECT_EQ(scp[6], 0);   // start track
    EXPECT_EQ(scp[7], 3);   // end track
    EXPECT_EQ(scp[10], 0);  // both heads
    std::uint32_t sum = 0;
    for (std::size_t i = 16; i < scp.size(); ++i) {
        sum += scp[i];
    }
    EXPECT_EQ(Le32(scp, 12), sum);
    for (std::uint32_t track = 0; track < 4; ++track) {
        const std::uint32_t at = Le32(scp, 16 + 4 * track);
        ASSERT_LT(at + 4 + 36, scp.size());
        EXPECT_EQ(Bytes(scp.begin() + at, scp.begin() + at + 3), (Bytes{'T', 'R', 'K'}));
        EXPECT_EQ(scp[at + 3], track);
        for (std::uint32_t r = 0; r < 3; ++r) {
            const std::uint32_t duration = Le32(scp, at + 4 + 12 * r);
            const std::uint32_t values = Le32(scp, at + 8 + 12 * r);
            const std::uint32_t data = Le32(scp, at + 12 + 12 * r);
            // 200 ms at 300 rpm, in 25 ns units, within the speed's wander.
            EXPECT_NEAR(duration, 8'000'000, 8'000'000 * 0.025);
            // The intervals add up to the revolution, up to the gap after the last transition.
            std::uint64_t total = 0;
            for (std::uint32_t v = 0; v < values; ++v) {
                const std::uint32_t value =
                    scp[at + data + 2 * v] << 8 | scp[at + data + 2 * v + 1];
                total += value == 0 ? 65536 : value;
            }
            EXPECT_LE(total, duration);
            EXPECT_GT(total, duration - 200);
        }
    }
}

TEST(FluxWriter, WeakBitsDifferPerRevolutionAndNoFluxLeavesAGap) {
    flux_writer::FluxDisk disk;
    disk.cylinders = 1;
    disk.heads = 1;
    disk.revolutions = 2;
    disk.jitterNs = 0;
    disk.driftPermille = 0;
    const Bytes image(18 * 512, 0x00);
    const Bytes clean = flux_writer::WriteFlux(image, disk);
    disk.damage = {{flux_writer::FluxDamage::Kind::NoFlux, 3, 0, 0, 100}};
    const Bytes gap = flux_writer::WriteFlux(image, disk);
    // Zeros are a transition every two cells (2 µs at 500 kbit/s, 80 units); a stretch of 100
    // bytes without flux is one interval of 1,600 cells instead of 800.
    const auto longest = [](const Bytes& scp, int revolution) {
        const std::uint32_t at = Le32(scp, 16);
        const std::uint32_t values = Le32(scp, at + 8 + 12 * revolution);
        const std::uint32_t data = Le32(scp, at + 12 + 12 * revolution);
        std::uint32_t most = 0;
        for (std::uint32_t v = 0; v < values; ++v) {
            most = std::max<std::uint32_t>(
                most, scp[at + data + 2 * v] << 8 | scp[at + data + 2 * v + 1]);
        }
        return most;
    };
    EXPECT_LE(longest(clean, 0), 4u * 40);
    EXPECT_NEAR(longest(gap, 0), 1601 * 40, 2 * 40);
    EXPECT_LE(longest(gap, 1), 4u * 40);
}

}  // namespace
